// Recording what a graphics window shows into a movie, from the File menu. The save panel and the
// alerts are zenity's when it is installed; in tests the panel's answer comes from the setting
// JEX_SAVE_PANEL_ANSWER (a path, or empty for Cancel) and alerts are logged.

#include "JexApp.h"
#include "JexGraphicsLayer.h"
#include "JexGraphicsWindow.h"
#include "JexHeap.h"
#include "JexLog.h"
#include "JexWindowRecorder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

extern char **environ;

namespace {

const char *saveAnswerSetting = "JEX_SAVE_PANEL_ANSWER";

// What zenity printed, or nothing when it isn't there, failed or was cancelled; shown tells
// whether its dialog came up at all (it ended with OK or Cancel).
std::optional<std::string> runZenity(std::vector<std::string> arguments, bool &shown)
{
	shown = false;
	arguments.insert(arguments.begin(), "zenity");
	std::vector<char *> argv;
	for (std::string &argument : arguments)
		argv.push_back(argument.data());
	argv.push_back(nullptr);
	int output[2];
	if (pipe(output) != 0)
		return std::nullopt;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose(&actions, output[0]);
	pid_t pid = 0;
	int failed = posix_spawnp(&pid, "zenity", &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(output[1]);
	std::string printed;
	char buffer[512];
	for (ssize_t n; !failed && (n = read(output[0], buffer, sizeof buffer)) > 0;)
		printed.append(buffer, n);
	close(output[0]);
	int status = 0;
	if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return std::nullopt;
	shown = WEXITSTATUS(status) <= 1;
	if (WEXITSTATUS(status) != 0)
		return std::nullopt;
	while (!printed.empty() && printed.back() == '\n')
		printed.pop_back();
	return printed;
}

// The chosen path, or nothing for Cancel, or when no panel could be shown (shown says which).
std::optional<std::string> runSavePanel(const std::string &initialName, bool &shown)
{
	shown = true;
	if (const char *answer = getenv(saveAnswerSetting))
		return *answer ? std::optional<std::string>(answer) : std::nullopt;
	std::optional<std::string> chosen = runZenity({"--file-selection", "--save", "--modal", "--title=Save Movie",
	                                               "--file-filter=*.mov", "--filename=" + initialName},
	                                              shown);
	return chosen && !chosen->empty() ? chosen : std::nullopt;
}

void runAlert(const std::string &message)
{
	bool shown = false;
	if (getenv(saveAnswerSetting) || !runZenity({"--error", "--modal", "--text=" + message}, shown))
		JEX_LOG("%s", message.c_str());
}

// A file in the temporary folder named by a fresh unique string, without extension.
std::string temporaryMoviePath()
{
	uuid_t uuid;
	char unique[37];
	uuid_generate(uuid);
	uuid_unparse_upper(uuid, unique);
	return (std::filesystem::temp_directory_path() / unique).string();
}

// Moves the file, over another volume too; a file already at the destination is replaced.
std::error_code moveReplacing(const std::string &from, const std::string &to)
{
	std::error_code error;
	std::filesystem::rename(from, to, error);
	if (error != std::errc::cross_device_link)
		return error;
	error.clear();
	std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
	if (!error)
		std::filesystem::remove(from, error);
	return error;
}

} // namespace

void JexGraphicsWindow::toggleRecording()
{
	if (getRecorder()) {
		stopRecording();
		return;
	}
	temporaryMovieURL = temporaryMoviePath();
	JexGraphicsViewRect content = convertRectToBacking(frame());
	// For output: the temporary folder may itself lie under /tmp, and a missing file there is
	// otherwise taken to be one to read from the temporary folder, which would double its path.
	JexUrl url = JexUrl_normalize(JexText_make(temporaryMovieURL.c_str()), JexUrlNormalize_ForOutput);
	JexRetain(url);
	// The frame shown now becomes the movie's first; the layer keeps its surface while it is read.
	std::shared_ptr<JexWindowRecorder> made;
	graphicsLayer->withShownSurface([&](JexIoSurface shown) {
		made = JexWindowRecorder::initWithWindow(
		    {static_cast<int>(content.width), static_cast<int>(content.height), shown}, url);
	});
	JexRelease(url);
	{
		std::lock_guard guard(lock);
		recorder = made;
	}
	updateUI();
}

void JexGraphicsWindow::stopRecording()
{
	std::shared_ptr<JexWindowRecorder> stopping;
	{
		std::lock_guard guard(lock);
		stopping = std::move(recorder);
	}
	if (!stopping)
		return;
	stopping->finish();
	stopping.reset();
	updateUI();
	setFullScreen(false, nullptr);
	promptToSaveMovie();
}

void JexGraphicsWindow::promptToSaveMovie()
{
	char *name = JexApp_getName();
	std::string initialName = name;
	free(name);
	bool shown = true;
	while (std::optional<std::string> chosen = runSavePanel(initialName, shown)) {
		std::error_code error = moveReplacing(temporaryMovieURL, *chosen);
		if (!error)
			break;
		runAlert("The movie couldn't be saved to " + *chosen + ": " + error.message());
		// Only a place that holds something already is worth asking again for, and only a person
		// can answer differently.
		if (!std::filesystem::exists(*chosen) || getenv(saveAnswerSetting))
			break;
	}
	// Without a panel nobody chose Cancel: say where the movie is, so it isn't lost.
	if (!shown)
		JEX_LOG("Error: Couldn't show the save panel (zenity): the movie is left at %s.", temporaryMovieURL.c_str());
	temporaryMovieURL.clear();
}

void JexGraphicsWindow::cancelOperation()
{
	setFullScreen(false, nullptr);
}
