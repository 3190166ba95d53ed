#include "JexUrl.h"

#include "JexApp.h"
#include "JexHeap.h"
#include "JexJsonText.h"
#include "JexLog.h"
#include "JexOsStatus.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <http_parser.h>
#include <libgen.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
const char *JexUrl__moduleDetails =
    "{ \"title\" : \"URL\", \"description\" : \"Uniform Resource Locator.\", \"keywords\" : [ \"link\" ], "
    "\"version\" : \"1.0.0\", \"dependencies\" : [ \"CoreServices.framework\", \"JexInteger\", \"JexOsStatus\", "
    "\"JexText\", \"JexUrlParser\" ] }";
}

namespace {

// A colon in a file name, as POSIX paths write it: U+A789 MODIFIER LETTER COLON.
constexpr std::string_view posixColon = "\xEA\x9E\x89";

bool startsWith(std::string_view text, std::string_view prefix)
{
	return text.starts_with(prefix);
}

JexText makeText(const std::string &text)
{
	return JexText_make(text.c_str());
}

std::string environmentValue(const char *name)
{
	const char *value = getenv(name);
	return value ? value : "";
}

// A scheme is one ASCII letter, one or more letters, digits, "+", "-" or ".", then ":"
// (the extended regular expression ^[A-Za-z][A-Za-z0-9+.-]+: written out), so a single
// letter before a colon, as in a drive name, is not a scheme.
bool hasScheme(std::string_view text)
{
	auto isAsciiLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
	auto isSchemeCharacter = [&](char c) {
		return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
	};
	if (text.empty() || !isAsciiLetter(text[0]))
		return false;
	size_t i = 1;
	while (i < text.size() && isSchemeCharacter(text[i]))
		++i;
	return i >= 2 && i < text.size() && text[i] == ':';
}

// The text of a file URL after "file://" when both slashes follow, else after "file:".
std::string_view afterFileScheme(std::string_view url)
{
	return url.substr(startsWith(url, "file://") ? 7 : 5);
}

// The value of a hexadecimal digit, or -1 for any other character.
int hexDigitValue(char c)
{
	return isxdigit(static_cast<unsigned char>(c)) ? static_cast<int>(JexInteger_makeFromHexByte(c)) : -1;
}

// Percent-decoding. A "%" with fewer than two characters after it ends the text: it and they are
// dropped. An escape whose two characters aren't hexadecimal digits, or that would give a NUL byte
// (which would cut the text there), stays as it is written, so nothing after it is lost.
std::string decodePercent(std::string_view text)
{
	std::string decoded;
	decoded.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] == '%') {
			if (i + 2 >= text.size())
				break;
			int high = hexDigitValue(text[i + 1]), low = hexDigitValue(text[i + 2]);
			if (high >= 0 && low >= 0 && (high || low)) {
				decoded += static_cast<char>(high * 16 + low);
				i += 2;
				continue;
			}
		}
		decoded += text[i];
	}
	return decoded;
}

void appendEscape(std::string &out, unsigned char byte)
{
	static const char digits[] = "0123456789ABCDEF";
	out += '%';
	out += digits[byte >> 4];
	out += digits[byte & 0xf];
}

bool isReservedInPath(unsigned char byte)
{
	return byte != 0 && ((byte <= 0x1f) || strchr("\"$&+,:;=?@# %", byte));
}

std::string escapePath(std::string_view path)
{
	std::string escaped;
	for (size_t i = 0; i < path.size(); ++i) {
		unsigned char byte = path[i];
		if (path.substr(i, posixColon.size()) == posixColon) {
			escaped += "%3A";
			i += posixColon.size() - 1;
		} else if (isReservedInPath(byte))
			appendEscape(escaped, byte);
		else
			escaped += static_cast<char>(byte);
	}
	return escaped;
}

std::string escapeNonAscii(std::string_view text)
{
	std::string escaped;
	for (unsigned char byte : text) {
		if (byte >= 0x80)
			appendEscape(escaped, byte);
		else
			escaped += static_cast<char>(byte);
	}
	return escaped;
}

std::string replaceSpaces(std::string_view text)
{
	std::string replaced;
	for (char c : text)
		replaced += c == ' ' ? std::string("%20") : std::string(1, c);
	return replaced;
}

bool exists(const std::string &path)
{
	return access(path.c_str(), F_OK) == 0;
}

// realpath's answer, or "" when the path doesn't resolve.
std::string resolved(const std::string &path)
{
	char *real = realpath(path.c_str(), nullptr);
	std::string result = real ? real : "";
	free(real);
	return result;
}

// The per-user temporary folder: the one TMPDIR names, else /tmp; without a trailing slash.
std::string userTemporaryFolder()
{
	std::string folder = environmentValue("TMPDIR");
	if (folder.empty())
		folder = "/tmp";
	while (folder.size() > 1 && folder.back() == '/')
		folder.pop_back();
	return folder;
}

// A missing file under /tmp/ that is to be read lives in the per-user temporary folder.
std::string absolutePath(const std::string &text, JexUrlNormalizeFlags flags)
{
	if (!(flags & JexUrlNormalize_ForOutput) && startsWith(text, "/tmp/") && !exists(text))
		return userTemporaryFolder() + text.substr(4);
	return text;
}

// The application's resources folder beside its executable's folder, or "" when there is none.
std::string resourcesFolder()
{
	std::string executable = resolved("/proc/self/exe");
	if (executable.empty())
		return "";
	std::string folder = dirname(executable.data());
	std::string resources = resolved(folder + "/../Resources");
	return !resources.empty() && exists(resources) ? resources : "";
}

std::string workingDirectory()
{
	char *directory = JexGetWorkingDirectory();
	std::string result = directory ? directory : "";
	free(directory);
	return result;
}

// What a relative path is joined to. Started from the launcher (working directory "/"), paths
// are relative to the application's resources (or, for output, the user's desktop); without
// those, to the root folder itself.
std::string relativeBase(JexUrlNormalizeFlags flags)
{
	std::string directory = workingDirectory();
	if (directory != "/")
		return directory + "/";

	std::string resources = resourcesFolder();
	if (resources.empty())
		return directory;
	return (flags & JexUrlNormalize_ForOutput) ? environmentValue("HOME") + "/Desktop/" : resources + "/";
}

std::string fileUrl(const std::string &path)
{
	std::string real = resolved(path);
	return "file:" + escapePath(real.empty() ? path : real);
}

// The splitter gives each field's place in 16 bits, so a longer URL can't be split: its fields
// past 65,535 bytes would come back from the wrong place.
bool splitUrl(std::string_view url, http_parser_url &parts)
{
	if (url.size() > UINT16_MAX)
		return false;
	http_parser_url_init(&parts);
	return http_parser_parse_url(url.data(), url.size(), 0, &parts) == 0;
}

void setPart(JexText *output, std::string_view url, const http_parser_url &parts, int field)
{
	if (!output)
		return;
	if (!(parts.field_set & (1 << field))) {
		*output = nullptr;
		return;
	}
	*output = JexText_makeWithMaxLength(url.data() + parts.field_data[field].off, parts.field_data[field].len);
}

// The URL's text is valid as a URL: printable ASCII without the characters URLs exclude, and
// every "%" the start of an escape.
bool isValidUrlText(std::string_view url)
{
	for (size_t i = 0; i < url.size(); ++i) {
		unsigned char c = url[i];
		if (c <= 0x20 || c >= 0x7f || strchr("\"<>\\^`{|}", c))
			return false;
		if (c == '%' && (i + 2 >= url.size() || hexDigitValue(url[i + 1]) < 0 || hexDigitValue(url[i + 2]) < 0))
			return false;
	}
	return true;
}

// The file system's status codes for the failures of a file lookup.
int32_t statusForErrno(int error)
{
	switch (error) {
	case ENOENT:
	case ENOTDIR: return -43;      // file not found
	case ENAMETOOLONG: return -37; // bad file name
	default: return -10810;        // unexpected internal error
	}
}

bool isDirectory(const std::string &path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A package on this system: a folder named with a package extension that holds Contents/.
bool isPackage(std::string path)
{
	static const char *const packageExtensions[] = {"app", "bundle", "plugin"};
	// A folder's URL may end with a slash; the name is what comes before it.
	while (path.size() > 1 && path.back() == '/')
		path.pop_back();
	size_t dot = path.find_last_of("./");
	if (dot == std::string::npos || path[dot] != '.')
		return false;
	const char *extension = path.c_str() + dot + 1;
	for (const char *packageExtension : packageExtensions)
		if (strcasecmp(extension, packageExtension) == 0)
			return isDirectory(path + "/Contents");
	return false;
}

} // namespace

extern "C" {

JexUrl JexUrl_makeFromJson(json_object *json)
{
	const char *text = json_object_is_type(json, json_type_string) ? json_object_get_string(json) : "";
	char *url = strdup(text);
	JexRegisterF(url, free, __FILE__, __LINE__, __func__, "url");
	return url;
}

json_object *JexUrl_getJson(const JexUrl value)
{
	return json_object_new_string(value ? value : "");
}

char *JexUrl_getSummary(const JexUrl value)
{
	if (!value)
		return strdup("");
	JexText truncated = JexText_truncateWithEllipsis(value, 1024, JexTextEllipsisPlace_End);
	char *summary = strdup(truncated);
	if (truncated != value) {
		JexRetain(truncated);
		JexRelease(truncated);
	}
	return summary;
}

bool JexUrl_areEqual(const JexUrl a, const JexUrl b)
{
	return JexText_areEqual(a, b);
}

bool JexUrl_isLessThan(const JexUrl a, const JexUrl b)
{
	return JexText_isLessThan(a, b);
}

JexUrl JexUrl_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexUrl_makeFromJson);
}

char *JexUrl_getString(const JexUrl value)
{
	return JexJsonText::takeString(JexUrl_getJson(value));
}

void JexUrl_retain(JexUrl value)
{
	JexRetain(value);
}

void JexUrl_release(JexUrl value)
{
	JexRelease(value);
}

JexUrl JexUrl_normalize(const JexUrl url, JexUrlNormalizeFlags flags)
{
	if (!url)
		return nullptr;

	std::string text = startsWith(url, "file:") ? decodePercent(afterFileScheme(url)) : std::string(url);
	std::string result;
	if (hasScheme(text))
		result = replaceSpaces(text);
	else if (startsWith(text, "~"))
		result = fileUrl(environmentValue("HOME") + text.substr(1));
	else if (startsWith(text, "/"))
		result = fileUrl(absolutePath(text, flags));
	else if (flags & JexUrlNormalize_WebByDefault)
		result = "http://" + text;
	else
		result = fileUrl(relativeBase(flags) + text);

	if (!result.empty() && result.back() == '/')
		result.pop_back();
	return makeText(escapeNonAscii(result));
}

JexText JexUrl_getPosixPath(const JexUrl url)
{
	if (!url || !startsWith(url, "file:"))
		return nullptr;
	std::string decoded = decodePercent(afterFileScheme(url));
	std::string path;
	for (char c : decoded)
		path += c == ':' ? std::string(posixColon) : std::string(1, c);
	return makeText(path);
}

bool JexUrl_getFileParts(const JexUrl url, JexText *path, JexText *folder, JexText *fileName, JexText *extension)
{
	if (!url || !*url)
		return false;
	*path = JexUrl_getPosixPath(url);
	if (!*path)
		return false;

	// Split at the ASCII slash and dot only: a Unicode-aware search would also stop at their
	// full-width forms, which are ordinary characters of a file name.
	std::string_view whole = *path;
	size_t slash = whole.rfind('/');
	std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
	bool hasName = slash == std::string_view::npos || slash + 1 < whole.size();
	*folder = slash == std::string_view::npos ? nullptr : makeText(std::string(whole.substr(0, slash + 1)));

	size_t dot = hasName ? name.rfind('.') : std::string_view::npos;
	*fileName = makeText(std::string(name.substr(0, dot)));
	*extension = dot == std::string_view::npos ? nullptr : makeText(std::string(name.substr(dot + 1)));
	return true;
}

bool JexUrl_getParts(const JexUrl url, JexText *scheme, JexText *user, JexText *host, JexInteger *port, JexText *path,
                     JexText *query, JexText *fragment)
{
	if (!url || !*url)
		return false;

	std::string text = url;
	http_parser_url parts;
	if (!splitUrl(text, parts)) {
		if (startsWith(text, "data:")) {
			for (JexText *output : {user, host, path, query, fragment})
				if (output)
					*output = nullptr;
			if (scheme)
				*scheme = JexText_make("data");
			if (port)
				*port = 0;
			return true;
		}
		// The splitter wants an authority after "file:"; a local file URL ("file:/path") has
		// none, so it is split with a stand-in host that isn't reported.
		if (text.size() < 7 || !startsWith(text, "file:/") || text[6] == '/')
			return false;
		text = "file://localhost" + text.substr(5);
		if (!splitUrl(text, parts))
			return false;
		parts.field_set &= ~(1 << UF_HOST);
	}

	setPart(scheme, text, parts, UF_SCHEMA);
	setPart(user, text, parts, UF_USERINFO);
	setPart(host, text, parts, UF_HOST);
	setPart(path, text, parts, UF_PATH);
	setPart(query, text, parts, UF_QUERY);
	setPart(fragment, text, parts, UF_FRAGMENT);
	if (port) {
		std::string_view schemeText;
		if (parts.field_set & (1 << UF_SCHEMA))
			schemeText =
			    std::string_view(text).substr(parts.field_data[UF_SCHEMA].off, parts.field_data[UF_SCHEMA].len);
		if (parts.field_set & (1 << UF_PORT))
			*port = parts.port;
		else
			*port = schemeText == "http" ? 80 : schemeText == "https" ? 443 : 0;
	}
	return true;
}

bool JexUrl_isRelativePath(const JexUrl url)
{
	if (JexText_length(url) == 0 || hasScheme(url))
		return false;
	return !startsWith(url, "~") && !startsWith(url, "/");
}

bool JexUrl_isBundle(const JexUrl url)
{
	if (!url || !*url || !startsWith(url, "file:"))
		return false;
	if (!isValidUrlText(url)) {
		JexLog(__FILE__, __LINE__, "JexUrl_isBundle", "Error: Couldn't check '%s': Invalid URL.", url);
		return false;
	}

	// The file itself, colons as they are on disk.
	std::string path = decodePercent(afterFileScheme(url));
	struct stat info;
	if (stat(path.c_str(), &info) != 0) {
		char *error = JexOsStatus_getText(statusForErrno(errno));
		JexLog(__FILE__, __LINE__, "JexUrl_isBundle", "Error: Couldn't check '%s': %s", url, error);
		free(error);
		return false;
	}
	return S_ISDIR(info.st_mode) && isPackage(path);
}

JexUrl JexUrl_appendFileExtension(const JexUrl url, json_object *extensions)
{
	if (!url)
		return nullptr;
	size_t count = json_object_is_type(extensions, json_type_array) ? json_object_array_length(extensions) : 0;
	if (count == 0)
		return JexText_make(url);

	const char *dot = strrchr(url, '.');
	if (dot) {
		std::string extension = dot + 1;
		for (char &c : extension)
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		for (size_t i = 0; i < count; ++i) {
			const char *candidate = json_object_get_string(json_object_array_get_idx(extensions, i));
			if (candidate && extension == candidate)
				return JexText_make(url);
		}
	}
	const char *first = json_object_get_string(json_object_array_get_idx(extensions, 0));
	return makeText(std::string(url) + "." + (first ? first : ""));
}

JexText JexUrl_escapePosixPath(const JexText path)
{
	return path ? makeText(escapePath(path)) : nullptr;
}

JexText JexUrl_escapeUTF8(const JexText text)
{
	return text ? makeText(escapeNonAscii(text)) : nullptr;
}

JexText JexUrl_decodeRFC3986(const JexText text)
{
	return text ? makeText(decodePercent(text)) : nullptr;
}

} // extern "C"
