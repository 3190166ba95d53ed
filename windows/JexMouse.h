#pragma once
// The mouse in composition coordinates: listeners that turn the process's mouse events into
// trigger calls, the shared status of the pointer and buttons, and the conversions from the
// window system's points into the units of a graphics window's rendering (x from -1 at the left
// to +1 at the right, y from -height/width at the bottom to +height/width at the top).
//
// Points here follow the window system: window coordinates from the content's lower-left corner,
// global screen coordinates from the lower left of the root window, y up in both.

#include "JexBoolean.h"
#include "JexGraphicsView.h"
#include "JexGraphicsWindow.h"
#include "JexInteger.h"
#include "JexModifierKey.h"
#include "JexMouseButton.h"
#include "JexPoint2d.h"
#include "JexReal.h"

#include <functional>

// A listener record: one monitored listening at a time, plus touches.
typedef struct JexMouse_struct *JexMouse;

typedef void (*JexMousePositionTrigger)(JexPoint2d);
typedef void (*JexMousePressureTrigger)(JexReal);
typedef std::function<void(JexPoint2d)> JexMousePositionCallback;

// Conversions.

// A point of the viewport's view (in points) in composition coordinates; the viewport is given
// in points.
JexPoint2d JexMouse_convertViewportPoint(JexGraphicsViewRect viewport, double x, double y);
// A point of the graphics view of the window.
JexPoint2d JexMouse_convertViewToJexCoordinates(JexGraphicsWindow *window, double x, double y);
// A point in the window's coordinates; inside: whether it lies in the content view.
JexPoint2d JexMouse_convertWindowToJexCoordinates(JexGraphicsWindow *window, bool *inside, double x, double y);
// A global screen point while the window is full screen; inside: whether it lies on the window's
// screen.
JexPoint2d JexMouse_convertFullScreenToJexCoordinates(JexGraphicsWindow *window, bool *inside, double x, double y);
// A movement in points, y down, as a displacement in composition units, y up.
JexPoint2d JexMouse_convertDeltaToJexCoordinates(JexGraphicsWindow *window, double dx, double dy);
// Whether the system shows a cursor of its own (a resize cursor at a window's edge).
bool JexMouse_isResizing(void);

// Global screen points of a window's content and of its screen.
JexGraphicsViewRect JexMouse_getWindowFrameOnScreen(JexPlatformWindow *window);
JexGraphicsViewRect JexMouse_getScreenFrameOnScreen(JexGraphicsWindow *window);

// Status.

void JexMouseStatus_use(void);
void JexMouseStatus_disuse(void);
// False only when onlyIfActive is set and the application is not active; position and isPressed
// are then left as they were.
bool JexMouse_getStatus(JexPoint2d *position, JexBoolean *isPressed, JexMouseButton button, JexGraphicsWindow *window,
                        JexModifierKey modifierKey, bool onlyIfActive);
void JexMouse_GetScreenDimensions(JexInteger *width, JexInteger *height);

// Listeners. A NULL window means no window filter, with positions in global screen points from
// the top-left, y down.

JexMouse JexMouse_make(void);
void JexMouse_startListeningForScrolls(JexMouse mouse, JexMousePositionTrigger trigger, JexGraphicsWindow *window,
                                       JexModifierKey modifierKey);
void JexMouse_startListeningForScrollsWithCallback(JexMouse mouse, JexMousePositionCallback callback,
                                                   JexGraphicsWindow *window, JexModifierKey modifierKey);
void JexMouse_startListeningForMoves(JexMouse mouse, JexMousePositionTrigger trigger, JexGraphicsWindow *window,
                                     JexModifierKey modifierKey);
void JexMouse_startListeningForMovesWithCallback(JexMouse mouse, JexMousePositionCallback callback,
                                                 JexGraphicsWindow *window, JexModifierKey modifierKey);
void JexMouse_startListeningForDeltas(JexMouse mouse, JexMousePositionTrigger trigger, JexGraphicsWindow *window,
                                      JexModifierKey modifierKey);
void JexMouse_startListeningForDrags(JexMouse mouse, JexMousePositionTrigger trigger, JexMouseButton button,
                                     JexGraphicsWindow *window, JexModifierKey modifierKey);
void JexMouse_startListeningForDragsWithCallback(JexMouse mouse, JexMousePositionCallback callback,
                                                 JexMouseButton button, JexGraphicsWindow *window,
                                                 JexModifierKey modifierKey, bool fireRegardless);
void JexMouse_startListeningForPresses(JexMouse mouse, JexMousePositionTrigger pressed,
                                       JexMousePositionTrigger forcePressed, JexMouseButton button,
                                       JexGraphicsWindow *window, JexModifierKey modifierKey);
void JexMouse_startListeningForPressesWithCallback(JexMouse mouse, JexMousePositionCallback pressed,
                                                   JexMousePositionCallback forcePressed, JexMouseButton button,
                                                   JexGraphicsWindow *window, JexModifierKey modifierKey);
void JexMouse_startListeningForPressureChanges(JexMouse mouse, JexMousePressureTrigger trigger, JexMouseButton button,
                                               JexModifierKey modifierKey);
void JexMouse_startListeningForReleases(JexMouse mouse, JexMousePositionTrigger trigger, JexMouseButton button,
                                        JexGraphicsWindow *window, JexModifierKey modifierKey, bool fireRegardless);
void JexMouse_startListeningForReleasesWithCallback(JexMouse mouse, JexMousePositionCallback callback,
                                                    JexMouseButton button, JexGraphicsWindow *window,
                                                    JexModifierKey modifierKey, bool fireRegardless);
void JexMouse_startListeningForClicks(JexMouse mouse, JexMousePositionTrigger singleClick,
                                      JexMousePositionTrigger doubleClick, JexMousePositionTrigger tripleClick,
                                      JexMouseButton button, JexGraphicsWindow *window, JexModifierKey modifierKey);
void JexMouse_startListeningForTouches(JexMouse mouse, JexGraphicsView::TouchTrigger touchesMoved,
                                       JexGraphicsView::ZoomTrigger zoomed, JexGraphicsView::SwipeTrigger swipedLeft,
                                       JexGraphicsView::SwipeTrigger swipedRight, JexGraphicsWindow *window);
// Once it returns no trigger of the record fires.
void JexMouse_stopListening(JexMouse mouse);
