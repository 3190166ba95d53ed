/*
 * Runs the JexUrl functions over tables of inputs and compares each returned text with the
 * expected one. A returned text goes through takeNewText, which gives std::nullopt for NULL, so a
 * missing text and an empty one are told apart. The escaping, decoding and splitting tests need
 * only their inputs. Tests that resolve paths use the JexUrlSandbox fixture, which builds a folder
 * tree and points the home folder, working directory and TMPDIR at it, then puts them back. Those
 * settings belong to the whole process, so sandbox tests can't run side by side in one process.
 */
#include "JexUrl.h"

#include "JexHeap.h"
#include "JexLog.h"
#include "JexTextTestSupport.h"
#include "JexTypeTestSupport.h"

#include <gtest/gtest.h>

#include <json-c/json.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives the escape of one byte as "%" and two uppercase hex digits: 0x20 becomes "%20" and 0x0A
// becomes "%0A".
std::string hex(unsigned char byte)
{
	// Exactly enough for "%", two digits and the closing zero.
	char escape[4];
	snprintf(escape, sizeof escape, "%%%02X", byte);
	return escape;
}

TEST(JexUrl, EscapesEveryByteByItsClass)
{
	// "/" isn't in this set, because the path escaper keeps it as the separator between folders.
	const std::string reserved = "\"$&+,:;=?@# %";
	// Starts at 1, since a zero byte would end the C string and leave nothing to escape.
	for (int byte = 1; byte < 256; ++byte) {
		const std::string text(1, static_cast<char>(byte));
		// Bytes from 0x80 match neither condition, so the path escaper is expected to pass them
		// through even when, as here, a lone byte isn't valid UTF-8.
		bool isReservedInPath = byte < 0x20 || reserved.find(static_cast<char>(byte)) != std::string::npos;
		EXPECT_EQ(takeNewText(JexUrl_escapePosixPath(text.c_str())), isReservedInPath ? hex(byte) : text) << byte;
		// This escaper touches only bytes from 0x80. It leaves "%" alone, so it can run on the
		// output of the path escaper without escaping the escapes again.
		EXPECT_EQ(takeNewText(JexUrl_escapeUTF8(text.c_str())), byte >= 0x80 ? hex(byte) : text) << byte;
	}
	// A colon in a file name, as POSIX paths write it, is the URL's escaped colon.
	EXPECT_EQ(takeNewText(JexUrl_escapePosixPath("/a/x\uA789y/na\u00efve")), "/a/x%3Ay/na\u00efve");
	// The space stays, being below 0x80, while the ellipsis becomes three escapes, one for each of
	// its UTF-8 bytes.
	EXPECT_EQ(takeNewText(JexUrl_escapeUTF8("/na\u00efve \u2026")), "/na%C3%AFve %E2%80%A6");
	// NULL gives NULL, not an empty text.
	EXPECT_EQ(takeNewText(JexUrl_escapePosixPath(nullptr)), std::nullopt);
	EXPECT_EQ(takeNewText(JexUrl_escapeUTF8(nullptr)), std::nullopt);
}

TEST(JexUrl, Decodes)
{
	// In "%%41" the first "%" is followed by "%4", which is no hex pair, so it stays and reading
	// goes on with "%41", giving "%A". "%00" is kept as written, as a decoded zero byte would end
	// the C string. "+" isn't turned into a space.
	const struct {
		const char *text, *decoded;
	} cases[] = {
	    {"a%20b", "a b"},
	    {"%41%62%2f%2F", "Ab//"},
	    {"a+b", "a+b"},
	    {"%E2%80%A6", "\u2026"},
	    // What isn't an escape of a byte stays as written, and nothing after it is lost.
	    {"a%zzb", "a%zzb"},
	    {"a%4gb", "a%4gb"},
	    {"a%00b", "a%00b"},
	    {"%%41", "%A"},
	    {"a%zz", "a%zz"},
	    // A "%" with fewer than two characters left ends the text there.
	    {"ab%", "ab"},
	    {"ab%4", "ab"},
	    {"%", ""},
	    {"%4", ""},
	    {"a%20%", "a "},
	    {"a%%", "a"},
	    {"", ""},
	};
	for (const auto &c : cases)
		EXPECT_EQ(takeNewText(JexUrl_decodeRFC3986(c.text)), c.decoded) << c.text;
	EXPECT_EQ(takeNewText(JexUrl_decodeRFC3986(nullptr)), std::nullopt);

	EXPECT_EQ(takeNewText(JexUrl_getPosixPath("file:/a/b%20c%3Ad:e")), "/a/b c\uA789d\uA789e");
	EXPECT_EQ(takeNewText(JexUrl_getPosixPath("file:///a/%zz")), "/a/%zz");
	EXPECT_EQ(takeNewText(JexUrl_getPosixPath("file:///a/b%3")), "/a/b");
	// Another scheme has no POSIX path, so the answer is NULL, the same as for a NULL URL.
	EXPECT_EQ(takeNewText(JexUrl_getPosixPath("http://a/b")), std::nullopt);
	EXPECT_EQ(takeNewText(JexUrl_getPosixPath(nullptr)), std::nullopt);
}

TEST(JexUrl, RecognisesSchemesAndRelativePaths)
{
	// A text is relative unless it starts with a scheme, "/" or "~", is empty, or isn't valid
	// UTF-8. A colon makes a scheme only when what precedes it can be one: "a:b" has a single
	// letter, "1ab:c" starts with a digit and "a/b:c" has a slash before the colon, so these three
	// are relative.
	const struct {
		const char *text;
		bool isRelative;
	} cases[] = {
	    {"abc:", false}, {"http://a", false}, {"a+b-c.d:x", false}, {"~/x", false}, {"/x", false},
	    {"", false},     {"\xff\xfe", false}, {"a:b", true},        {"c:/x", true}, {"a/b:c", true},
	    {"1ab:c", true}, {"x", true},         {"../x y", true},
	};
	for (const auto &c : cases)
		EXPECT_EQ(JexUrl_isRelativePath(c.text), c.isRelative) << c.text;
	EXPECT_FALSE(JexUrl_isRelativePath(nullptr));
}

TEST(JexUrl, NormalisesWebAddresses)
{
	const struct {
		const char *url;
		JexUrlNormalizeFlags flags;
		const char *normalized;
	} cases[] = {
	    {"http://example.com/a b/c d", 0, "http://example.com/a%20b/c%20d"},
	    {"http://example.com/../x/./y", 0, "http://example.com/../x/./y"},
	    {"http://example.com/a%20b/", 0, "http://example.com/a%20b"},
	    {"https://example.com/\u00e9t\u00e9", 0, "https://example.com/%C3%A9t%C3%A9"},
	    {"mailto:someone@example.com", 0, "mailto:someone@example.com"},
	    {"example.com/a b", JexUrlNormalize_WebByDefault, "http://example.com/a b"},
	    {"../x", JexUrlNormalize_WebByDefault, "http://../x"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(takeNewText(JexUrl_normalize(c.url, c.flags)), c.normalized) << c.url;
	EXPECT_EQ(takeNewText(JexUrl_normalize(nullptr, 0)), std::nullopt);
}

// A folder tree in the test's own temporary folder, made the home folder, the working directory
// and TMPDIR while a test runs.
class JexUrlSandbox : public ::testing::Test {
protected:
	// Builds the tree first, then saves the process settings, then changes them. The saving has to
	// come before the changes, because TearDown restores from what is stored here.
	void SetUp() override
	{
		// mkdtemp writes the chosen name over the X's in this buffer, so the string must be
		// writable and the path is read back from it afterwards.
		std::string pattern = (fs::temp_directory_path() / "JexUrlTest-XXXXXX").string();
		ASSERT_TRUE(mkdtemp(pattern.data()));
		// The temporary folder may itself lie behind a symbolic link. Expected URLs are built from
		// root and compared with resolved paths, so root has to be resolved too.
		root = fs::canonical(pattern).string();
		// The package-like names cover the bundle cases: with a Contents folder, without one, and
		// with the extension in capitals.
		for (const char *folder : {"dir with space", "Thing.app/Contents/MacOS", "Plain.app", "Folder.bundle/Contents",
		                           "Odd.APP/Contents", "tmp", "Desktop"})
			fs::create_directories(root + "/" + folder);
		// These names hold characters that need escaping, and "Contents.app" is a plain file with
		// a package's extension. Each temporary stream closes at the end of its statement, so the
		// file is complete before the next one is made.
		for (const char *file : {"na\u00efve.txt", "a:b", "50%.txt", "Contents.app"})
			std::ofstream(root + "/" + file) << "x";
		// Resolving "link" has to yield "dir with space", which shows that symbolic links are
		// followed.
		fs::create_directory_symlink(root + "/dir with space", root + "/link");

		previousDirectory = fs::current_path();
		fs::current_path(root);
		// The value is copied into a string because a later setenv may invalidate the pointer from
		// getenv. An unset variable is stored as std::nullopt, to be told apart from one set to an
		// empty text.
		for (const char *name : {"HOME", "TMPDIR"}) {
			const char *value = getenv(name);
			previous.push_back(value ? std::optional<std::string>(value) : std::nullopt);
		}
		setenv("HOME", root.c_str(), 1);
		// Ends in a slash, so the expected URLs also show that joining a name to TMPDIR gives no
		// double slash.
		setenv("TMPDIR", (root + "/tmp/").c_str(), 1);
	}

	void TearDown() override
	{
		// Leaves the sandbox before it is deleted, so the process isn't left in a folder that no
		// longer exists.
		fs::current_path(previousDirectory);
		// Must keep the order of the names in SetUp, since values are matched to names by index.
		const char *names[] = {"HOME", "TMPDIR"};
		// A variable that was unset before is unset again, not set to an empty text.
		for (size_t i = 0; i < previous.size(); ++i)
			previous[i] ? setenv(names[i], previous[i]->c_str(), 1) : unsetenv(names[i]);
		fs::remove_all(root);
	}

	// Takes the part after root already escaped, so the expected escapes can be read in the
	// tables. url("") is the sandbox folder itself, without a closing slash.
	std::string url(const std::string &escapedPath) const { return "file:" + escapedRoot() + escapedPath; }
	// Escapes as a path first and as UTF-8 second. The other way round, the path escaper would
	// turn the "%" of "%C3" into "%25". The temporary texts live until the end of the full
	// expression, so the inner c_str() stays valid during the outer call.
	std::string escapedRoot() const
	{
		return *takeNewText(JexUrl_escapeUTF8(takeNewText(JexUrl_escapePosixPath(root.c_str()))->c_str()));
	}
	std::optional<std::string> normalize(const std::string &text, JexUrlNormalizeFlags flags = 0) const
	{
		return takeNewText(JexUrl_normalize(text.c_str(), flags));
	}

	// The resolved path of the sandbox, without a closing slash, so parts are added to it starting
	// with "/".
	std::string root;
	fs::path previousDirectory;
	// Holds the former values of HOME and TMPDIR, in that order.
	std::vector<std::optional<std::string>> previous;
};

TEST_F(JexUrlSandbox, NormalisesPathsToFileUrls)
{
	// The process id keeps the name apart from those of other running tests, as the file must not
	// exist. substr(4) drops "/tmp", so for process 42 the expected path is root, then "/tmp",
	// then "/JexUrlTest-missing-42".
	const std::string missing = "/tmp/JexUrlTest-missing-" + std::to_string(getpid());
	// A plain path is taken literally, so the "%" in "50%.txt" becomes "%25", whereas a file URL's
	// escapes are decoded before they are written again. The root folder becomes just "file:",
	// because its only slash is also its closing one. A path that doesn't exist is still resolved
	// against the working directory.
	const struct {
		std::string text;
		JexUrlNormalizeFlags flags;
		std::string normalized;
	} cases[] = {
	    // Home-relative, absolute and relative paths, resolved and escaped.
	    {"~", 0, url("")},
	    {"~/dir with space/", 0, url("/dir%20with%20space")},
	    {root + "/dir with space/../na\u00efve.txt", 0, url("/na%C3%AFve.txt")},
	    {"dir with space", 0, url("/dir%20with%20space")},
	    {"./link/../a:b", 0, url("/a%3Ab")},
	    {"link", 0, url("/dir%20with%20space")},
	    {"50%.txt", 0, url("/50%25.txt")},
	    {"not here/x", 0, url("/not%20here/x")},
	    // File URLs are decoded, resolved, re-escaped and lose their closing slash.
	    {"file://" + root + "/dir%20with%20space/", 0, url("/dir%20with%20space")},
	    {"file:" + root + "/link/", 0, url("/dir%20with%20space")},
	    {"file:" + root + "/na%C3%AFve.txt", 0, url("/na%C3%AFve.txt")},
	    {"file:///", 0, "file:"},
	    {"/", 0, "file:"},
	    // A file that isn't there under /tmp/ is in the per-user temporary folder, unless it's to
	    // be written.
	    {missing, 0, url("/tmp" + missing.substr(4))},
	    {missing, JexUrlNormalize_ForOutput, "file:" + missing},
	    {"/tmp", 0, "file:/tmp"},
	    // A single letter before a colon is no scheme.
	    {"c:/x", 0, url("/c%3A/x")},
	    {"~/x", JexUrlNormalize_WebByDefault, url("/x")},
	};
	for (const auto &c : cases)
		EXPECT_EQ(normalize(c.text, c.flags), c.normalized) << c.text;
}

TEST_F(JexUrlSandbox, RelativePathsFromTheRootFolder)
{
	// Started from the launcher, the working directory is "/": without a resources folder beside
	// the executable, a relative path is one in the root folder.
	fs::current_path("/");
	// Joining a name to the root folder gives one slash, not two, whether the target exists, as
	// /tmp does, or not.
	EXPECT_EQ(normalize("JexUrlTest-nothing"), "file:/JexUrlTest-nothing");
	EXPECT_EQ(normalize("tmp"), "file:/tmp");
}

TEST_F(JexUrlSandbox, FileParts)
{
	// The last dot splits name from extension, so "c.tar.gz" gives "c.tar" and "gz", and ".hidden"
	// gives an empty name with the extension "hidden". The folder keeps its closing slash and is
	// missing when the path has no slash. A URL ending in a slash is all folder: its file name is
	// empty, while its extension is missing.
	const struct {
		std::string url;
		std::optional<std::string> path, folder, fileName, extension;
	} cases[] = {
	    {url("/c.tar.gz"), root + "/c.tar.gz", root + "/", "c.tar", "gz"},
	    {url("/dir%20with%20space/"), root + "/dir with space/", root + "/dir with space/", "", std::nullopt},
	    {url("/a%3Ab"), root + "/a\uA789b", root + "/", "a\uA789b", std::nullopt},
	    {url("/.hidden"), root + "/.hidden", root + "/", "", "hidden"},
	    {"file:name.txt", "name.txt", std::nullopt, "name", "txt"},
	    // Full-width slashes and dots are characters of the name.
	    {url("/a\uff0fb\uff0ec"), root + "/a\uff0fb\uff0ec", root + "/", "a\uff0fb\uff0ec", std::nullopt},
	};
	for (const auto &c : cases) {
		JexText path = nullptr, folder = nullptr, fileName = nullptr, extension = nullptr;
		// The test stops here on failure, since the outputs read below are only meaningful after a
		// success.
		ASSERT_TRUE(JexUrl_getFileParts(c.url.c_str(), &path, &folder, &fileName, &extension)) << c.url;
		EXPECT_EQ(takeNewText(path), c.path) << c.url;
		EXPECT_EQ(takeNewText(folder), c.folder) << c.url;
		EXPECT_EQ(takeNewText(fileName), c.fileName) << c.url;
		EXPECT_EQ(takeNewText(extension), c.extension) << c.url;
	}
	// The four outputs start out pointing at one literal, so a write by a failing call shows up.
	// They own nothing and must not go through takeNewText.
	JexText path = "untouched", folder = path, fileName = path, extension = path;
	for (const char *url : {"", (const char *)nullptr})
		EXPECT_FALSE(JexUrl_getFileParts(url, &path, &folder, &fileName, &extension));
	EXPECT_STREQ(path, "untouched");
	// Unlike the empty and NULL URLs, one with no file path fails with the path output set to
	// NULL, while the folder output keeps its value. A caller can't count on the path surviving a
	// failed call.
	EXPECT_FALSE(JexUrl_getFileParts("http://example.com/a.txt", &path, &folder, &fileName, &extension));
	EXPECT_EQ(path, nullptr);
	EXPECT_STREQ(folder, "untouched");
}

// Collects log lines for a test. The members are static because the log takes a plain function,
// which has no object to write to, so a test has to clear the lines before using them.
struct LoggedLines {
	static inline std::mutex mutex;
	static inline std::vector<std::string> lines;
	static void sink(const char *, unsigned int, const char *function, const char *message)
	{
		// Logging may come from more than one thread, and appending to a vector must not overlap
		// with another append.
		std::lock_guard<std::mutex> lock(mutex);
		// Stores "function: message" and drops the first two arguments, so expected lines don't
		// depend on them.
		lines.push_back(std::string(function) + ": " + message);
	}
};

TEST_F(JexUrlSandbox, BundlesAreFoldersWithPackageNamesHoldingContents)
{
	// The extension is compared without regard to case, and a closing slash makes no difference.
	// The name alone isn't enough: "Plain.app" lacks Contents and "Contents.app" is no folder.
	const struct {
		std::string url;
		bool isBundle;
	} cases[] = {
	    {url("/Thing.app"), true},
	    {url("/Thing.app/"), true},
	    {url("/Folder.bundle"), true},
	    {url("/Odd.APP"), true},
	    {url("/Plain.app"), false},    // no Contents
	    {url("/Contents.app"), false}, // a file
	    {url("/dir%20with%20space"), false},
	    {"file://" + root + "/Thing.app", true},
	    {"http://example.com/Thing.app", false},
	    {"", false},
	};
	for (const auto &c : cases)
		EXPECT_EQ(JexUrl_isBundle(c.url.c_str()), c.isBundle) << c.url;
	// A relative path has to be normalised first, as JexUrl_isBundle takes a URL.
	EXPECT_EQ(JexUrl_isBundle(normalize("Thing.app")->c_str()), true);
	EXPECT_FALSE(JexUrl_isBundle(nullptr));

	// Failures are logged and answer false.
	LoggedLines::lines.clear();
	JexLog_setSink(LoggedLines::sink);
	// One URL is well formed but names nothing, the other has an unescaped space. They fail for
	// different reasons and log different messages.
	std::string missing = url("/Missing.app"), invalid = "file:" + root + "/dir with space";
	EXPECT_FALSE(JexUrl_isBundle(missing.c_str()));
	EXPECT_FALSE(JexUrl_isBundle(invalid.c_str()));
	// The sink is taken out before the lines are compared, so nothing logged later is added to
	// them.
	JexLog_setSink(nullptr);
	// Comparing the whole vector also shows that each failure logged just one line.
	EXPECT_EQ(LoggedLines::lines, (std::vector<std::string>{
	                                  "JexUrl_isBundle: Error: Couldn't check '" + missing + "': File not found",
	                                  "JexUrl_isBundle: Error: Couldn't check '" + invalid + "': Invalid URL.",
	                              }));
}

TEST(JexUrl, Parts)
{
	const struct {
		const char *url;
		std::optional<std::string> scheme, user, host;
		JexInteger port;
		std::optional<std::string> path, query, fragment;
	} cases[] = {
	    {"https://user:pw@example.com/p/q?x=1&y=2#frag", "https", "user:pw", "example.com", 443, "/p/q", "x=1&y=2",
	     "frag"},
	    {"http://example.com:8080/", "http", std::nullopt, "example.com", 8080, "/", std::nullopt, std::nullopt},
	    {"http://example.com", "http", std::nullopt, "example.com", 80, std::nullopt, std::nullopt, std::nullopt},
	    {"ftp://example.com/f", "ftp", std::nullopt, "example.com", 0, "/f", std::nullopt, std::nullopt},
	    {"data:text/plain,hello", "data", std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt},
	    {"file:/Users/me/a%20b.txt", "file", std::nullopt, std::nullopt, 0, "/Users/me/a%20b.txt", std::nullopt,
	     std::nullopt},
	    {"file:/a?x#y", "file", std::nullopt, std::nullopt, 0, "/a", "x", "y"},
	    {"file://server/share/a", "file", std::nullopt, "server", 0, "/share/a", std::nullopt, std::nullopt},
	    {"/just/a/path", std::nullopt, std::nullopt, std::nullopt, 0, "/just/a/path", std::nullopt, std::nullopt},
	};
	for (const auto &c : cases) {
		// The texts start uninitialised, so a successful call has to set each of them, using NULL
		// for a missing part. The port starts at -1 to show that an expected 0 was really written.
		JexText scheme, user, host, path, query, fragment;
		JexInteger port = -1;
		ASSERT_TRUE(JexUrl_getParts(c.url, &scheme, &user, &host, &port, &path, &query, &fragment)) << c.url;
		EXPECT_EQ(takeNewText(scheme), c.scheme) << c.url;
		EXPECT_EQ(takeNewText(user), c.user) << c.url;
		EXPECT_EQ(takeNewText(host), c.host) << c.url;
		EXPECT_EQ(port, c.port) << c.url;
		EXPECT_EQ(takeNewText(path), c.path) << c.url;
		EXPECT_EQ(takeNewText(query), c.query) << c.url;
		EXPECT_EQ(takeNewText(fragment), c.fragment) << c.url;
	}

	// Outputs may be skipped.
	JexText path;
	ASSERT_TRUE(JexUrl_getParts("file:/x/y", nullptr, nullptr, nullptr, nullptr, &path, nullptr, nullptr));
	EXPECT_EQ(takeNewText(path), "/x/y");

	// A refused URL must leave the outputs as they were, which is checked once after both loops.
	JexText scheme = "untouched";
	for (const char *url : {"", "not a url", "file:///x", "file:/", (const char *)nullptr})
		EXPECT_FALSE(JexUrl_getParts(url, &scheme, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
		    << (url ? url : "NULL");
	// Longer than the splitter can index: refused rather than split in the wrong places.
	for (const std::string &url :
	     {"http://host/" + std::string(70000, 'a') + "?q=1#f", "file:/" + std::string(70000, 'b') + "?x"})
		EXPECT_FALSE(JexUrl_getParts(url.c_str(), &scheme, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
	EXPECT_STREQ(scheme, "untouched");
}

TEST(JexUrl, AppendsFileExtensions)
{
	json_object *images = json_tokener_parse(R"(["png", "jpg"])");
	json_object *none = json_object_new_array();
	// An extension in the list is matched without regard to case and leaves the URL unchanged.
	// Otherwise the first one is appended, not swapped in: "b.gif" becomes "b.gif.png". The dot in
	// the folder name "a.d" doesn't count as an extension. An empty or NULL list changes nothing.
	const struct {
		const char *url;
		json_object *extensions;
		const char *result;
	} cases[] = {
	    {"file:/a/B.PNG", images, "file:/a/B.PNG"},     {"file:/a/b.jpg", images, "file:/a/b.jpg"},
	    {"file:/a/b.gif", images, "file:/a/b.gif.png"}, {"file:/a/b", images, "file:/a/b.png"},
	    {"file:/a.d/b", images, "file:/a.d/b.png"},     {"file:/a/b.gif", none, "file:/a/b.gif"},
	    {"file:/a/b.gif", nullptr, "file:/a/b.gif"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(takeNewText(JexUrl_appendFileExtension(c.url, c.extensions)), c.result) << c.url;
	EXPECT_EQ(takeNewText(JexUrl_appendFileExtension(nullptr, images)), std::nullopt);
	// The table only borrows the two arrays, so they are given back after its last use.
	json_object_put(images);
	json_object_put(none);
}

TEST(JexUrl, TypeForms)
{
	// Counted before any URL is made and compared after the releases, so a URL that outlives its
	// last release fails the test.
	size_t urls = JexHeap_countLiveBlocks("url");
	// Anything that isn't a JSON string, or no text at all, reads as an empty URL and not as NULL.
	for (const char *text : {(const char *)nullptr, "", "7", "null", "{}"}) {
		JexUrl url = JexUrl_makeFromString(text);
		ASSERT_NE(url, nullptr) << (text ? text : "NULL");
		EXPECT_STREQ(url, "");
		JexUrl_retain(url);
		JexUrl_release(url);
	}
	JexUrl url = JexUrl_makeFromString(R"("file:/a%20b?x=<1>&y")");
	JexUrl_retain(url);
	EXPECT_STREQ(url, "file:/a%20b?x=<1>&y");
	// The string form is JSON as json-c writes it, with each "/" as "\/". JexUrl_makeFromString
	// undoes that, so the URL itself has plain slashes.
	EXPECT_EQ(takeText(JexUrl_getString(url)), R"("file:\/a%20b?x=<1>&y")");
	// Unlike a text's summary, a URL's isn't escaped or wrapped.
	EXPECT_EQ(takeText(JexUrl_getSummary(url)), "file:/a%20b?x=<1>&y");
	JexUrl_release(url);
	EXPECT_EQ(JexHeap_countLiveBlocks("url"), urls);

	EXPECT_EQ(takeText(JexUrl_getString(nullptr)), "\"\"");
	EXPECT_EQ(takeText(JexUrl_getSummary(nullptr)), "");
	// The URL is 19 + 1100 = 1119 bytes long, so its summary is cut to the first 1024 bytes and an
	// ellipsis is added.
	std::string longUrl = "http://example.com/" + std::string(1100, 'a');
	EXPECT_EQ(takeText(JexUrl_getSummary(longUrl.c_str())), longUrl.substr(0, 1024) + "\u2026");
}

TEST(JexUrl, ComparesAsTexts)
{
	// Canonically equivalent forms are equal; NULL orders last.
	EXPECT_TRUE(JexUrl_areEqual("file:/caf\u00e9", "file:/cafe\u0301"));
	EXPECT_FALSE(JexUrl_areEqual("file:/a", "file:/b"));
	EXPECT_TRUE(JexUrl_isLessThan("file:/a", "file:/b"));
	EXPECT_TRUE(JexUrl_isLessThan("file:/a", nullptr));
	// NULL isn't less than itself, as a strict order requires, and the next check shows that two
	// NULLs are equal.
	EXPECT_FALSE(JexUrl_isLessThan(nullptr, nullptr));
	EXPECT_TRUE(JexUrl_areEqual(nullptr, nullptr));
}

} // namespace
