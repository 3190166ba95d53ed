#pragma once
// File drags over a graphics window: the window takes drags of files as a drop target and fires
// a drag event (the position in the window's composition coordinates and the files' URLs) when
// a drag enters, moves, is dropped and leaves. Each firing runs on its trigger set's queue while
// the main thread waits, so the trigger functions must not wait for the main thread.

#include "JexDragEvent.h"
#include "JexTriggerSet.h"
#include "JexXdnd.h"

#include <memory>

class JexGraphicsWindow;

class JexGraphicsWindowDrag : public JexXdndDestination {
public:
	typedef JexTriggerSet<JexDragEvent, void *> DragTriggerSet;
	typedef DragTriggerSet::Trigger DragTrigger;

	explicit JexGraphicsWindowDrag(JexGraphicsWindow *window) : window(window) {}
	~JexGraphicsWindowDrag() override;

	// Makes the four trigger sets and takes the window's file drags. Main thread.
	void initDrag();

	// Any thread.
	void addDragCallbacks(DragTrigger entered, DragTrigger movedTo, DragTrigger completed, DragTrigger exited);
	void removeDragCallbacks(DragTrigger entered, DragTrigger movedTo, DragTrigger completed, DragTrigger exited);

	// False (and no event) when nothing listens or the drag carries no files.
	bool makeDragEvent(JexDragEvent *event, const JexXdndDrag &sender);

	int draggingEntered(const JexXdndDrag &sender) override;
	int draggingUpdated(const JexXdndDrag &sender) override;
	bool performDragOperation(const JexXdndDrag &sender) override;
	void draggingExited(const JexXdndDrag &sender) override;

	DragTriggerSet *getDragEntered() const { return dragEntered.get(); }
	DragTriggerSet *getDragMovedTo() const { return dragMovedTo.get(); }
	DragTriggerSet *getDragCompleted() const { return dragCompleted.get(); }
	DragTriggerSet *getDragExited() const { return dragExited.get(); }

private:
	// Fires the set with an event of the drag; false when none was made.
	bool fire(DragTriggerSet *set, const JexXdndDrag &sender);

	JexGraphicsWindow *window;
	std::unique_ptr<DragTriggerSet> dragEntered, dragMovedTo, dragCompleted, dragExited;
};
