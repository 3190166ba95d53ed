/*
 * Turns file drags over a window into events for four trigger sets: entered, moved, completed and
 * exited. Each drag callback goes through fire, which builds the event with makeDragEvent and
 * passes it to its set. initDrag must run before the sets are used, as they are null until then.
 */
#include "JexGraphicsWindowDrag.h"

#include "JexGraphicsWindow.h"
#include "JexHeap.h"
#include "JexList_JexUrl.h"
#include "JexMouse.h"
#include "JexText.h"
#include "JexUrl.h"

namespace {

// The window system's generic drag operation.
constexpr int dragOperationGeneric = 4;

} // namespace

JexGraphicsWindowDrag::~JexGraphicsWindowDrag()
{
	// The sets are made just before registration, so a non-null one shows that there is a
	// registration to undo.
	if (dragEntered)
		JexXdnd_unregisterDestination(window);
}

void JexGraphicsWindowDrag::initDrag()
{
	dragEntered = std::make_unique<DragTriggerSet>();
	dragMovedTo = std::make_unique<DragTriggerSet>();
	dragCompleted = std::make_unique<DragTriggerSet>();
	dragExited = std::make_unique<DragTriggerSet>();
	JexXdnd_registerDestination(window, this);
}

void JexGraphicsWindowDrag::addDragCallbacks(DragTrigger entered, DragTrigger movedTo, DragTrigger completed,
                                             DragTrigger exited)
{
	dragEntered->addTrigger(entered);
	dragMovedTo->addTrigger(movedTo);
	dragCompleted->addTrigger(completed);
	dragExited->addTrigger(exited);
}

void JexGraphicsWindowDrag::removeDragCallbacks(DragTrigger entered, DragTrigger movedTo, DragTrigger completed,
                                                DragTrigger exited)
{
	dragEntered->removeTrigger(entered);
	dragMovedTo->removeTrigger(movedTo);
	dragCompleted->removeTrigger(completed);
	dragExited->removeTrigger(exited);
}

bool JexGraphicsWindowDrag::makeDragEvent(JexDragEvent *event, const JexXdndDrag &sender)
{
	// The four sets are filled together.
	if (dragEntered->size() == 0 || !sender.hasFileNames)
		return false;
	JexList_JexUrl urls = JexListCreate_JexUrl();
	for (const std::string &path : sender.paths) {
		JexText text = JexText_make(path.c_str());
		// The reference held here keeps the text alive until the URL has been made from it.
		JexRetain(text);
		JexListAppendValue_JexUrl(urls, JexUrl_normalize(text, 0));
		JexRelease(text);
	}
	// Positions outside the content are reported too.
	bool inside;
	JexPoint2d position = JexMouse_convertWindowToJexCoordinates(window, &inside, sender.locationX, sender.locationY);
	*event = JexDragEvent_make(position, urls);
	return true;
}

bool JexGraphicsWindowDrag::fire(DragTriggerSet *set, const JexXdndDrag &sender)
{
	JexDragEvent event;
	// With no listener or no files, nothing fires and the false result becomes operation 0 or a
	// failed drop, which declines the drag.
	if (!makeDragEvent(&event, sender))
		return false;
	// The list lives through the firing; a trigger that keeps the event retains it.
	JexDragEvent_retain(event);
	set->fire(event);
	JexDragEvent_release(event);
	return true;
}

int JexGraphicsWindowDrag::draggingEntered(const JexXdndDrag &sender)
{
	return fire(dragEntered.get(), sender) ? dragOperationGeneric : 0;
}

int JexGraphicsWindowDrag::draggingUpdated(const JexXdndDrag &sender)
{
	return fire(dragMovedTo.get(), sender) ? dragOperationGeneric : 0;
}

bool JexGraphicsWindowDrag::performDragOperation(const JexXdndDrag &sender)
{
	return fire(dragCompleted.get(), sender);
}

// The result is dropped, since a drag that has left needs no answer.
void JexGraphicsWindowDrag::draggingExited(const JexXdndDrag &sender)
{
	fire(dragExited.get(), sender);
}
