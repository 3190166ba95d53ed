// GoogleTest before Xlib, whose macros (None …) would clash with its names.
#include <gtest/gtest.h>

#include "JexGraphicsWindowDrag.h"

#include "JexApp.h"
#include "JexGraphicsWindow.h"
#include "JexHeap.h"
#include "JexList_JexUrl.h"
#include "JexMouse.h"
#include "JexTestDisplay.h"
#include "JexTestHeard.h"

#include <X11/Xatom.h>

#include <string>
#include <vector>

namespace {

using JexTestHeard::hear;
using JexTestHeard::heardNow;

// One listener per letter: the letter leads the recorded text and shows which of the four
// callbacks fired.
template <char Name>
void fired(JexDragEvent event)
{
	char position[64];
	snprintf(position, sizeof position, "%.4f,%.4f ", event.position.x, event.position.y);
	json_object *urls = JexList_JexUrl_getJson(event.urls);
	hear(std::string(1, Name) + " " + position + json_object_to_json_string(urls));
	// The JSON text belongs to this object, so it is put back after hear has been given its
	// string.
	json_object_put(urls);
}

void onInit(void *, float) {}
void onResize(void *, unsigned, unsigned) {}
JexIoSurface onDraw(void *)
{
	return nullptr;
}

// The other end of a drag: a client of its own that offers data and drives the protocol as a
// file manager would, and hears the target's answers.
class XdndSource {
public:
	XdndSource(std::vector<std::string> types, std::string data) : data(std::move(data))
	{
		// A connection of its own, so messages and data pass through the X server as they would
		// between two programs.
		display = XOpenDisplay(nullptr);
		window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
		for (const std::string &type : types)
			this->types.push_back(atom(type.c_str()));
		// The full list of types, which a target needs when there are more than the three that
		// XdndEnter can carry. Format 32 properties are passed as an array of longs, which is what
		// Atom values are.
		XChangeProperty(display, window, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
		                reinterpret_cast<unsigned char *>(this->types.data()), this->types.size());
		// The target asks the owner of this selection for the data, so it is owned before the
		// first message goes out.
		XSetSelectionOwner(display, atom("XdndSelection"), window, CurrentTime);
		XSync(display, False);
	}

	~XdndSource()
	{
		XDestroyWindow(display, window);
		XCloseDisplay(display);
	}

	void enter(Window target)
	{
		// Bit 0 tells the target to read XdndTypeList; the top byte holds protocol version 5. With
		// four types the first three travel in the message and the bit is set; with one type the
		// unused words are 0.
		long more = types.size() > 3 ? 1 : 0;
		send(target, "XdndEnter", {long(window), (5L << 24) | more, type(0), type(1), type(2)});
	}
	// At a point of the root window.
	void position(Window target, int x, int y)
	{
		// x goes in the upper 16 bits and y in the lower: (100, 50) becomes 0x640032. y must lie
		// between 0 and 65535, or it would spill into x.
		send(target, "XdndPosition", {long(window), 0, (long(x) << 16) | y, CurrentTime, long(atom("XdndActionCopy"))});
	}
	void drop(Window target) { send(target, "XdndDrop", {long(window), 0, CurrentTime, 0, 0}); }
	void leave(Window target) { send(target, "XdndLeave", {long(window), 0, 0, 0, 0}); }

	// Answers requests for the data and takes the target's messages; true once the condition holds.
	template <class Done>
	bool serveUntil(Done done)
	{
		// Source and target share this thread, so the source is served between turns of the main
		// loop; waiting for one side alone would leave the other unanswered.
		return JexTestMainLoop_runUntil([&] {
			serve();
			return done();
		});
	}

	// One entry per answer: whether the target would accept the drop, and below, whether it took
	// it.
	std::vector<bool> statuses;
	std::vector<bool> finishes;

private:
	long type(size_t i) { return i < types.size() ? long(types[i]) : 0; }

	Atom atom(const char *name) { return XInternAtom(display, name, False); }

	void send(Window target, const char *message, std::vector<long> words)
	{
		XClientMessageEvent event = {};
		event.type = ClientMessage;
		event.window = target;
		event.message_type = atom(message);
		event.format = 32;
		// A client message in format 32 has five words, so callers pass exactly five.
		for (size_t i = 0; i < 5; ++i)
			event.data.l[i] = words[i];
		XSendEvent(display, target, False, NoEventMask, reinterpret_cast<XEvent *>(&event));
		XFlush(display);
	}

	void serve()
	{
		// XPending doesn't block when nothing is queued, so the main loop gets its turn.
		while (XPending(display)) {
			XEvent event;
			XNextEvent(display, &event);
			if (event.type == SelectionRequest)
				answer(event.xselectionrequest);
			else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus"))
				statuses.push_back(event.xclient.data.l[1] & 1);
			else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished"))
				finishes.push_back(event.xclient.data.l[1] & 1);
		}
	}

	void answer(const XSelectionRequestEvent &request)
	{
		XSelectionEvent reply = {};
		reply.type = SelectionNotify;
		reply.requestor = request.requestor;
		reply.selection = request.selection;
		reply.target = request.target;
		reply.time = request.time;
		// A property of 0 tells the requestor that the conversion was refused; this stays so for
		// types other than text/uri-list.
		reply.property = 0;
		// The data is written before the notification is sent, because the requestor reads the
		// property as soon as it hears.
		if (request.target == atom("text/uri-list")) {
			XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
			                reinterpret_cast<const unsigned char *>(data.data()), data.size());
			reply.property = request.property;
		}
		XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent *>(&reply));
		XFlush(display);
	}

	Display *display;
	Window window;
	std::vector<Atom> types;
	std::string data;
};

constexpr double width = 1024, height = 768;

class JexGraphicsWindowDragTest : public testing::Test {
protected:
	void SetUp() override
	{
		JEX_REQUIRE_X_DISPLAY();
		JexTestHeard::clear();
		window = JexGraphicsWindow::initWithInitCallback(onInit, onInit, onResize, onDraw, nullptr);
		ASSERT_NE(window, nullptr);
		JexRegisterF(window, JexWindowOpenGl_destroy, __FILE__, __LINE__, __func__, "window");
		JexRetain(window);
		window->orderFront();
		// Visible isn't enough: the expected positions are worked out from a viewport of exactly
		// this size.
		ASSERT_TRUE(JexTestMainLoop_runUntil([&] {
			return window->isVisible() &&
			       window->contentView()->getViewport() == JexGraphicsViewRect{0, 0, width, height};
		}));
		Window child;
		// XdndPosition carries root coordinates, so the tests add this offset of the content's
		// corner to their points.
		XTranslateCoordinates(window->xDisplay(), window->xWindow(), DefaultRootWindow(window->xDisplay()), 0, 0,
		                      &originX, &originY, &child);
		drag = std::make_unique<JexGraphicsWindowDrag>(window);
		drag->initDrag();
	}

	void TearDown() override
	{
		// TearDown runs even when SetUp ended early, in which case there may be no window.
		if (!window)
			return;
		// The drag was made with the window's pointer, so it goes before the window is released.
		drag.reset();
		window->disableTriggers();
		window->close();
		JexRelease(window);
	}

	void listen() { drag->addDragCallbacks(fired<'e'>, fired<'m'>, fired<'c'>, fired<'x'>); }

	// Composition coordinates of a point of the content, from its top-left corner.
	std::string at(double x, double y)
	{
		// The viewport counts y upwards: 50 from the top of 768 rows is row 717. Four decimals
		// match what fired writes, so the texts can be compared directly.
		JexPoint2d point = JexMouse_convertViewportPoint({0, 0, width, height}, x, height - y - 1);
		char text[64];
		snprintf(text, sizeof text, "%.4f,%.4f ", point.x, point.y);
		return text;
	}

	JexGraphicsWindow *window = nullptr;
	std::unique_ptr<JexGraphicsWindowDrag> drag;
	int originX = 0, originY = 0;
};

const char *twoFiles = "file:///tmp/one%20file.txt\r\nfile:///tmp/two\r\n";
const char *twoUrls = "[ \"file:\\/tmp\\/one%20file.txt\", \"file:\\/tmp\\/two\" ]";

TEST_F(JexGraphicsWindowDragTest, ADragOfTwoFilesEntersMovesAndDropsWithTheirUrlsInOrder)
{
	listen();
	// text/uri-list is fourth on purpose: it doesn't fit in XdndEnter, so the target has to find
	// it through XdndTypeList.
	XdndSource source({"text/plain", "UTF8_STRING", "STRING", "text/uri-list"}, twoFiles);
	Window target = window->xWindow();
	source.enter(target);
	source.position(target, originX + 100, originY + 50);
	ASSERT_TRUE(source.serveUntil([&] { return source.statuses.size() == 1; }));
	source.position(target, originX + 120, originY + 60);
	ASSERT_TRUE(source.serveUntil([&] { return source.statuses.size() == 2; }));
	// XdndDrop has no position, so the drop is expected at the last one sent, (120, 60).
	source.drop(target);
	ASSERT_TRUE(source.serveUntil([&] { return source.finishes.size() == 1; }));
	EXPECT_EQ(source.statuses, (std::vector<bool>{true, true}));
	EXPECT_EQ(source.finishes, (std::vector<bool>{true}));
	EXPECT_EQ(heardNow(), (std::vector<std::string>{std::string("e ") + at(100, 50) + twoUrls,
	                                                std::string("m ") + at(120, 60) + twoUrls,
	                                                std::string("c ") + at(120, 60) + twoUrls}));
}

TEST_F(JexGraphicsWindowDragTest, ADragThatLeavesFiresExitedAndOneOutsideTheContentIsReportedToo)
{
	listen();
	XdndSource source({"text/uri-list"}, twoFiles);
	Window target = window->xWindow();
	source.enter(target);
	// Five pixels left of the content. The expected text has the same x, so the position isn't
	// clamped to the viewport.
	source.position(target, originX - 5, originY + 50);
	ASSERT_TRUE(source.serveUntil([&] { return source.statuses.size() == 1; }));
	source.leave(target);
	ASSERT_TRUE(source.serveUntil([&] { return heardNow().size() == 2; }));
	EXPECT_EQ(heardNow()[0], std::string("e ") + at(-5, 50) + twoUrls);
	EXPECT_EQ(heardNow()[1], std::string("x ") + at(-5, 50) + twoUrls);
}

TEST_F(JexGraphicsWindowDragTest, DragsWithoutFilesOrWithoutListenersAreRefused)
{
	// A list naming no local file (a web address, another host's file) carries no file names.
	const char *noLocalFiles = "http://example.com/a\r\nfile://otherhost/tmp/x\r\n";
	struct Case {
		std::vector<std::string> types;
		// listening adds the four callbacks; removed takes them away again before the drag begins,
		// which must leave the window as if it had none.
		bool listening, removed;
		const char *uris;
	} cases[] = {
	    {{"text/plain"}, true, false, twoFiles},
	    {{"text/uri-list"}, false, false, twoFiles},
	    {{"text/uri-list"}, true, true, twoFiles},
	    {{"text/uri-list"}, true, false, noLocalFiles},
	};
	for (const Case &c : cases) {
		if (c.listening)
			listen();
		if (c.removed)
			drag->removeDragCallbacks(fired<'e'>, fired<'m'>, fired<'c'>, fired<'x'>);
		XdndSource source(c.types, c.uris);
		Window target = window->xWindow();
		source.enter(target);
		source.position(target, originX + 10, originY + 10);
		ASSERT_TRUE(source.serveUntil([&] { return source.statuses.size() == 1; }));
		source.drop(target);
		ASSERT_TRUE(source.serveUntil([&] { return source.finishes.size() == 1; }));
		// A refused drag is still answered, once for the position and once for the drop, so the
		// source isn't left waiting.
		EXPECT_EQ(source.statuses, (std::vector<bool>{false}));
		EXPECT_EQ(source.finishes, (std::vector<bool>{false}));
		EXPECT_TRUE(heardNow().empty());
		// Keeps the cases apart: listeners left over from the first would make the second, which
		// is to have none, accept its drag.
		drag->removeDragCallbacks(fired<'e'>, fired<'m'>, fired<'c'>, fired<'x'>);
	}
}

} // namespace
