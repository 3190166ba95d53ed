/*
 * Passes resizes and moves on to the window's triggers and, on closing, restores a menu the window
 * still holds and marks it closed.
 */
#include "JexGraphicsWindowDelegate.h"

#include "JexApp.h"
#include "JexGraphicsWindow.h"

const char *JexGraphicsWindowDelegate__moduleDetails =
    "{ \"title\" : \"JexGraphicsWindow\", \"dependencies\" : [ \"JexGraphicsWindow\", \"JexWindow\", "
    "\"JexWindowReference\" ] }";

void JexGraphicsWindowDelegate::windowWillClose()
{
	if (std::shared_ptr<JexMenu> menu = window->getOldMenu()) {
		JexApp_setMenu(menu);
		window->setOldMenu(nullptr);
	}
	window->setIsClosed(true);
}

void JexGraphicsWindowDelegate::windowDidResize()
{
	// Resizes made by the program itself fire nothing and don't count as the user's, but the
	// cached rectangle below is refreshed either way.
	if (!window->getProgrammaticallyResizingWindow()) {
		window->setUserResizedWindow(true);
		window->fireUpdatedWindow();
		window->fireShowedWindow();
	}
	JexGraphicsView *view = window->contentView();
	JexGraphicsViewRect frame = window->frame();
	window->setContentRectCached(view ? JexGraphicsViewRect{0, 0, frame.width, frame.height}
	                                  : JexGraphicsViewRect{0, 0, 0, 0});
}

void JexGraphicsWindowDelegate::windowDidMove()
{
	window->fireUpdatedWindow();
	// Unlike a resize, a programmatic move still fires the updated-window trigger.
	if (!window->getProgrammaticallyResizingWindow())
		window->fireShowedWindow();
}
