#pragma once
// The OpenGL layer that shows a graphics window's output. It renders nothing itself: for every
// frame it asks its owner, through the draw callback, for a finished frame in a pooled surface,
// and blits that into the window with a one-triangle shader. Around that it keeps the viewport
// (letterboxed in full screen), tells its owner about size and backing-scale changes, hands each
// frame to the window's recorder while recording, paces redraw requests and owns the display
// refresh that fires the window's requested-frame trigger.
//
// The window's GL context is an EGL context on the X display, which shares nothing with the
// process-wide context, so a frame reaches it as pixels: the surface's memory is uploaded into
// one rectangle texture of the context, allocated once per size. Frames are produced, uploaded
// and shown on the layer's own draw queue, one at a time.

#include "JexCglPixelFormat.h"
#include "JexDisplayRefresh.h"
#include "JexEglWindowContext.h"
#include "JexGraphicsView.h"
#include "JexGraphicsWindow.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

struct JexDispatchQueue;

class JexGraphicsLayer : public JexGraphicsViewLayer, public std::enable_shared_from_this<JexGraphicsLayer> {
public:
	// Main thread; the init callback runs inside.
	static std::shared_ptr<JexGraphicsLayer>
	initWithWindow(JexGraphicsWindow *window, JexGraphicsWindow::InitCallback initCallback,
	               JexGraphicsWindow::UpdateBackingCallback updateBackingCallback, float backingScaleFactor,
	               JexGraphicsWindow::ResizeCallback resizeCallback, JexGraphicsWindow::DrawCallback drawCallback,
	               void *userData);
	~JexGraphicsLayer() override;
	// Closes, waits for the frame being drawn, then lets go of the context and the held surface:
	// the window does this before its X window goes. Main thread.
	void invalidate();

	// Asks for one more frame; requests made while one is outstanding (for up to 0.4 s) are
	// dropped. Any thread.
	void draw();
	// Any thread; disableTriggers returns once the frame requests have stopped. Closing disables
	// them too.
	void enableTriggers();
	void disableTriggers();
	void viewDidChangeBackingProperties() override;
	// Draws a frame soon, on the draw queue. Any thread.
	void setNeedsDisplay() override;
	// Draws nothing more.
	void close();

	// The layer's size in points: the window's content. Main thread writes, any thread reads.
	JexGraphicsViewRect getFrame() const;
	void setFrame(JexGraphicsViewRect frame);
	float getContentsScale() const { return contentsScale; }
	void setContentsScale(float scale) { contentsScale = scale; }

	// The roles of the platform's GL layer: the pixel format, the context made for it, and one
	// frame drawn with the context current. On the draw queue.
	CGLPixelFormatObj copyCGLPixelFormatForDisplayMask(uint32_t mask);
	JexEglWindowContext *copyCGLContextForPixelFormat(CGLPixelFormatObj pixelFormat);
	void drawInCGLContext(JexEglWindowContext *context);

	// Calls back with the surface the layer shows now (NULL before the first frame, or after a
	// frame without one), which no frame gives back to its pool until the call returns. Any thread
	// but the draw queue.
	void withShownSurface(const std::function<void(JexIoSurface)> &call);
	bool isClosed() const { return closed; }

private:
	JexGraphicsLayer() = default;
	void display();
	void frame(JexEglWindowContext *context);
	JexGraphicsViewRect viewportFor(JexGraphicsViewRect backingFrame) const;
	void blit(JexGraphicsViewRect backingFrame);
	void uploadSurface(unsigned width, unsigned height);
	void logFrameRate();
	// With the trigger lock held.
	void stopTriggers();
	// The shown surface, which the caller gives back; the layer shows none until the next frame.
	JexIoSurface takeShownSurface();

	JexGraphicsWindow *window = nullptr;
	std::atomic<JexIoSurface> ioSurface{nullptr};
	// Held while another thread reads the shown surface, and to take it off to give it back.
	std::mutex shownLock;
	JexGraphicsWindow::InitCallback initCallback = nullptr;
	JexGraphicsWindow::UpdateBackingCallback updateBackingCallback = nullptr;
	JexGraphicsWindow::ResizeCallback resizeCallback = nullptr;
	JexGraphicsWindow::DrawCallback drawCallback = nullptr;
	void *userData = nullptr;
	JexDispatchQueue *drawQueue = nullptr;
	std::atomic<double> renderScheduled{0};
	JexDisplayRefresh displayRefresh = nullptr;
	std::mutex triggerLock;
	bool triggersEnabled = false;
	int receiveTextureUniform = -1;
	int receiveTextureOffsetUniform = -1;
	bool firstFrame = true;
	std::atomic<bool> closed{false};
	uint64_t framesRenderedSinceProfileLogged = 0;
	double lastProfileLoggedTime = 0;

	mutable std::mutex frameLock;
	JexGraphicsViewRect layerFrame = {};
	std::atomic<float> contentsScale{1};
	// The window's context and what it keeps bound: made on the first frame, on the draw queue.
	CGLPixelFormatObj pixelFormat = nullptr;
	JexEglWindowContext *context = nullptr;
	unsigned vertexArray = 0, vertexBuffer = 0, program = 0;
	unsigned texture = 0, textureWidth = 0, textureHeight = 0;
};
