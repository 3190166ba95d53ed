/*
 * Carries finished frames from the owner's draw callback to the window. A request from draw() or
 * setNeedsDisplay() ends as display() on the draw queue, which makes the context when there is
 * none and runs frame() with it current. frame() gives back the old surface, settles the viewport
 * and fetches a new surface, which blit() uploads and draws. The context and its GL names belong
 * to the draw queue, so invalidate() frees them there. Three locks guard what other threads share:
 * the shown surface, the layer's frame and the display refresh. Closing is final.
 */
#include "JexGraphicsLayer.h"

#include "JexDispatch.h"
#include "JexEventLoop.h"
#include "JexGlContext.h"
#include "JexGlPool.h"
#include "JexHeap.h"
#include "JexLog.h"
#include "JexSurface.h"
#include "JexWindowRecorder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The long edge from (3, -1) to (-1, 3) passes through (1, 1), so this one triangle covers the
// whole clip square and the rest of it is clipped away.
const float blitTriangle[] = {-1, -1, 3, -1, -1, 3};

const char *vertexShaderSource =
    "#version 120\nattribute vec2 position; void main() { gl_Position = vec4(position.x, position.y, 0., 1.); }";
// A rectangle texture is addressed in pixels, so subtracting the viewport's origin gives the texel
// without any scaling: with the origin at x = 240, the fragment at 240.5 reads the texel centre
// 0.5.
const char *fragmentShaderSource = "#version 120\nuniform sampler2DRect t; uniform vec2 textureOrigin; void main() { "
                                   "gl_FragColor = texture2DRect(t, gl_FragCoord.xy - textureOrigin); }";

const JexGlFunctions &gl()
{
	return *JexGlFunctions_getDefault();
}

// The shader, whether or not it compiled; its messages are logged.
GLuint compileShader(GLenum type, const char *source)
{
	GLuint shader = gl().CreateShader(type);
	GLint length = static_cast<GLint>(strlen(source));
	gl().ShaderSource(shader, 1, &source, &length);
	gl().CompileShader(shader);
	GLint logLength = 0;
	gl().GetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
	if (logLength > 0) {
		// The reported length includes the terminating null, so the buffer can be logged as a C
		// string.
		std::vector<char> log(logLength);
		gl().GetShaderInfoLog(shader, logLength, nullptr, log.data());
		JEX_LOG("%s", log.data());
	}
	return shader;
}

JexGraphicsViewRect scaled(JexGraphicsViewRect rect, double factor)
{
	return {rect.x * factor, rect.y * factor, rect.width * factor, rect.height * factor};
}

} // namespace

std::shared_ptr<JexGraphicsLayer>
JexGraphicsLayer::initWithWindow(JexGraphicsWindow *window, JexGraphicsWindow::InitCallback initCallback,
                                 JexGraphicsWindow::UpdateBackingCallback updateBackingCallback,
                                 float backingScaleFactor, JexGraphicsWindow::ResizeCallback resizeCallback,
                                 JexGraphicsWindow::DrawCallback drawCallback, void *userData)
{
	// The constructor is private, which rules out make_shared. The layer has to be owned by a
	// shared_ptr, because draw() and setNeedsDisplay() queue their work with weak_from_this().
	std::shared_ptr<JexGraphicsLayer> layer(new JexGraphicsLayer);
	layer->window = window;
	layer->initCallback = initCallback;
	layer->updateBackingCallback = updateBackingCallback;
	layer->resizeCallback = resizeCallback;
	layer->drawCallback = drawCallback;
	layer->userData = userData;
	layer->drawQueue =
	    JexDispatchQueue_create("org.jex.JexGraphicsLayer", JexEventLoop_getDispatchInteractiveAttribute());
	// Making the layer counts as a redraw request: the system draws it once shown.
	layer->renderScheduled = JexLogGetElapsedTime();
	// Runs once the callbacks and the draw queue are in place, but before there is a display
	// refresh.
	layer->initCallback(userData, backingScaleFactor);
	layer->displayRefresh = JexDisplayRefresh_make(layer.get());
	JexRetain(layer->displayRefresh);
	layer->lastProfileLoggedTime = JexLogGetTime();
	return layer;
}

// An earlier invalidate() leaves nothing for this one to do: the layer is closed, no surface is
// held and the context is null. The queue goes last, since invalidate() still runs a block on it.
JexGraphicsLayer::~JexGraphicsLayer()
{
	invalidate();
	JexDispatchQueue_release(drawQueue);
}

void JexGraphicsLayer::invalidate()
{
	close();
	// Whatever the draw queue still holds runs first, and then finds the layer closed.
	JexDispatch_sync(drawQueue, [this] {
		if (JexIoSurface surface = takeShownSurface())
			JexIoSurfacePool_disuse(surface, false);
		// Null when no context was ever made, or when an earlier call has already freed it.
		if (!context)
			return;
		// GL names can be deleted only while their own context is current. The context itself is
		// destroyed either way.
		if (JexEglWindowContext_makeCurrent(context)) {
			gl().DeleteTextures(1, &texture);
			gl().DeleteBuffers(1, &vertexBuffer);
			gl().DeleteVertexArrays(1, &vertexArray);
			gl().DeleteProgram(program);
			// Balances what was logged as allocated: 24 bytes of vertices plus 4 per texel, so
			// 1,920,024 for an 800 x 600 texture, or just the 24 when no surface was ever
			// uploaded.
			JexGlPool_logVRAMFreed(sizeof blitTriangle + 4ul * textureWidth * textureHeight);
			JexEglWindowContext_clearCurrent(context);
		}
		JexEglWindowContext_destroy(context);
		context = nullptr;
		// Drops the reference taken in copyCGLPixelFormatForDisplayMask().
		JexRelease(pixelFormat);
		pixelFormat = nullptr;
	});
}

// renderScheduled holds the time of the outstanding request, and drawInCGLContext() resets it when
// the frame starts. After a request at 10.0 s, one at 10.3 s is dropped, while one at 10.5 s goes
// through even if no frame came, so a lost request can't stop the drawing for good.
void JexGraphicsLayer::draw()
{
	double now = JexLogGetElapsedTime();
	if (now - renderScheduled <= 0.4)
		return;
	renderScheduled = now;
	// A weak pointer, so that a waiting request doesn't keep the layer alive.
	std::weak_ptr<JexGraphicsLayer> weak = weak_from_this();
	JexDispatch_async(JexDispatch_getMainQueue(), [weak] {
		if (std::shared_ptr<JexGraphicsLayer> layer = weak.lock())
			layer->setNeedsDisplay();
	});
}

// The display refresh is enabled and disabled in turn: enabling again (the window enables once
// per trigger kind) starts it over with the window's current requested-frame trigger. A closed
// layer has let go of it.
void JexGraphicsLayer::enableTriggers()
{
	std::lock_guard guard(triggerLock);
	if (closed)
		return;
	stopTriggers();
	JexDisplayRefresh_enableTriggers(displayRefresh, window->getRequestedFrame(), nullptr);
	triggersEnabled = true;
}

void JexGraphicsLayer::disableTriggers()
{
	std::lock_guard guard(triggerLock);
	if (!closed)
		stopTriggers();
}

void JexGraphicsLayer::stopTriggers()
{
	// The flag keeps enabling and disabling paired: a second stop in a row doesn't reach the
	// display refresh.
	if (triggersEnabled)
		JexDisplayRefresh_disableTriggers(displayRefresh);
	triggersEnabled = false;
}

void JexGraphicsLayer::close()
{
	// Taking the same lock as enableTriggers() leaves two outcomes: the triggers were enabled
	// before and are stopped here, or the other call finds the layer closed and leaves the
	// released display refresh alone.
	std::lock_guard guard(triggerLock);
	if (closed.exchange(true))
		return;
	// The display refresh stops before it goes.
	stopTriggers();
	JexRelease(displayRefresh);
}

JexGraphicsViewRect JexGraphicsLayer::getFrame() const
{
	std::lock_guard guard(frameLock);
	return layerFrame;
}

void JexGraphicsLayer::setFrame(JexGraphicsViewRect frame)
{
	{
		std::lock_guard guard(frameLock);
		layerFrame = frame;
	}
	// The layer redraws when its bounds change.
	setNeedsDisplay();
}

// The call runs with the lock held, so a frame that wants to give the surface back waits for it,
// and a slow call delays drawing. The lock isn't recursive: the call must not come back to this
// method.
void JexGraphicsLayer::withShownSurface(const std::function<void(JexIoSurface)> &call)
{
	std::lock_guard<std::mutex> guard(shownLock);
	call(ioSurface);
}

JexIoSurface JexGraphicsLayer::takeShownSurface()
{
	std::lock_guard<std::mutex> guard(shownLock);
	// Exchanging under the lock hands the surface to exactly one taker, so it goes back to its
	// pool once.
	return ioSurface.exchange(nullptr);
}

void JexGraphicsLayer::setNeedsDisplay()
{
	std::weak_ptr<JexGraphicsLayer> weak = weak_from_this();
	JexDispatch_async(drawQueue, [weak] {
		if (std::shared_ptr<JexGraphicsLayer> layer = weak.lock())
			layer->display();
	});
}

// What the platform's layer does for a display request: make the context once, then draw a frame
// with it current and show it.
void JexGraphicsLayer::display()
{
	if (closed)
		return;
	// The member stays null when no context could be made, so the next display request tries
	// again.
	if (!context) {
		CGLPixelFormatObj format = copyCGLPixelFormatForDisplayMask(0);
		context = copyCGLContextForPixelFormat(format);
		if (!context) {
			JexRelease(format);
			return;
		}
		pixelFormat = format;
	}
	if (!JexEglWindowContext_makeCurrent(context))
		return;
	drawInCGLContext(context);
	JexEglWindowContext_swapBuffers(context);
	JexEglWindowContext_clearCurrent(context);
}

CGLPixelFormatObj JexGraphicsLayer::copyCGLPixelFormatForDisplayMask(uint32_t)
{
	CGLPixelFormatObj format = JexGlContext_makePlatformPixelFormat(false, false, -1);
	// This reference belongs to the caller: display() releases it when the context fails and
	// otherwise keeps it in pixelFormat until invalidate().
	JexRetain(format);
	return format;
}

JexEglWindowContext *JexGraphicsLayer::copyCGLContextForPixelFormat(CGLPixelFormatObj format)
{
	JexEglWindowContext *made = JexEglWindowContext_create(window->xWindow(), format);
	if (!made || !JexEglWindowContext_makeCurrent(made))
		return made;
	// The vertex array and the program are left bound when this is done. They are part of the
	// context's state, so blit() finds them in place for each frame and binds only the texture.
	gl().GenVertexArrays(1, &vertexArray);
	gl().BindVertexArray(vertexArray);
	gl().GenBuffers(1, &vertexBuffer);
	gl().BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
	gl().BufferData(GL_ARRAY_BUFFER, sizeof blitTriangle, blitTriangle, GL_STATIC_DRAW);
	JexGlPool_logVRAMAllocated(sizeof blitTriangle);

	GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexShaderSource);
	GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentShaderSource);
	program = gl().CreateProgram();
	gl().AttachShader(program, vertexShader);
	gl().AttachShader(program, fragmentShader);
	gl().LinkProgram(program);
	// The program keeps them.
	gl().DeleteShader(vertexShader);
	gl().DeleteShader(fragmentShader);
	GLint position = gl().GetAttribLocation(program, "position");
	receiveTextureUniform = gl().GetUniformLocation(program, "t");
	receiveTextureOffsetUniform = gl().GetUniformLocation(program, "textureOrigin");

	gl().UseProgram(program);
	// Two floats per vertex make the stride of 8 bytes. The null pointer means offset 0 in the
	// buffer bound above, so that binding has to come first.
	gl().VertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
	gl().EnableVertexAttribArray(position);
	JexEglWindowContext_clearCurrent(made);
	return made;
}

void JexGraphicsLayer::drawInCGLContext(JexEglWindowContext *frameContext)
{
	// Cleared before the frame is drawn, not after: a draw() that arrives during the frame then
	// sees an infinite wait, passes the 0.4 s test and gets a frame of its own.
	renderScheduled = -std::numeric_limits<double>::infinity();
	if (closed)
		return;
	// The system's drawing already runs on the draw queue here, so the frame runs inline.
	frame(frameContext);
	logFrameRate();
}

void JexGraphicsLayer::logFrameRate()
{
	if (!JexIsDebugEnabled())
		return;
	++framesRenderedSinceProfileLogged;
	// With 600 frames since the last line and 12 s gone by, the log shows 50.0 fps.
	double now = JexLogGetTime();
	if (now <= lastProfileLoggedTime + 10)
		return;
	// The line comes at the first frame after the 10 s, however long after: the frames are
	// divided by the time they really took.
	JEX_LOG("%4.1f fps", framesRenderedSinceProfileLogged / (now - lastProfileLoggedTime));
	lastProfileLoggedTime = now;
	framesRenderedSinceProfileLogged = 0;
}

// Works in pixels. In a window the viewport is the whole backing frame, cut to whole pixels. In
// full screen it is fitted to the content's aspect ratio, if there is one, and centred.
JexGraphicsViewRect JexGraphicsLayer::viewportFor(JexGraphicsViewRect backingFrame) const
{
	double fw = backingFrame.width, fh = backingFrame.height;
	int x = 0, y = 0, w = static_cast<int>(fw), h = static_cast<int>(fh);
	bool fullScreen = window->isFullScreen();
	auto [ratioWidth, ratioHeight] = window->contentAspectRatio();
	if (fullScreen && (ratioWidth || ratioHeight)) {
		float a = static_cast<float>(static_cast<double>(ratioWidth) / ratioHeight);
		float f = static_cast<float>(fw / fh);
		// Content wider than the screen gets bars above and below: 2:1 on 1920 x 1080 gives h =
		// 960 and y = 540 - 480 = 60. Otherwise the bars are at the sides: 4:3 on the same screen
		// gives w = 1440 and x = 960 - 720 = 240.
		if (a > f) {
			w = static_cast<int>(fw);
			h = static_cast<int>(fw / a);
			x = 0;
			y = static_cast<int>(fh * 0.5 - (h / 2));
		} else {
			w = static_cast<int>(fh * a);
			h = static_cast<int>(fh);
			y = 0;
			x = static_cast<int>(fw * 0.5 - (w / 2));
		}
	}
	// The resizable bit is looked up in the windowed style, which is the one that tells how the
	// window behaves outside full screen.
	unsigned mask = fullScreen ? window->getStyleMaskWhenWindowed() : window->getStyleMask();
	if (fullScreen && !(mask & JexPlatformWindow::resizable)) {
		// A window that can't be resized keeps its windowed pixel size, centred.
		JexGraphicsViewRect windowed = window->convertRectToBacking(window->getContentRectWhenWindowed());
		w = static_cast<int>(windowed.width);
		h = static_cast<int>(windowed.height);
		x = static_cast<int>(fw * 0.5 - (w / 2));
		y = static_cast<int>(fh * 0.5 - (h / 2));
	}
	return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(w), static_cast<double>(h)};
}

void JexGraphicsLayer::frame(JexEglWindowContext *)
{
	// The old surface goes back before a new one is asked for. If the draw callback then has none,
	// the layer holds no surface and the blit is skipped.
	if (JexIoSurface previous = takeShownSurface()) {
		JexIoSurfacePool_signal(JexIoSurfacePool_getIOSurfaceRef(previous));
		JexIoSurfacePool_disuse(previous, false);
	}
	JexGraphicsView *view = window->contentView();
	double factor = window->backingScaleFactor();
	JexGraphicsViewRect backingFrame = scaled(getFrame(), factor);
	JexGraphicsViewRect viewport = viewportFor(backingFrame);
	bool backingChanged = static_cast<double>(window->getBackingScaleFactorCached()) != factor;
	// The view's viewport is preset when it joins its window and may already match, so firstFrame
	// makes sure that the owner hears its size before the first draw callback.
	if (view->getViewport() != viewport || firstFrame || backingChanged) {
		// The owner learns the new scale before the size in pixels that goes with it.
		if (backingChanged)
			viewDidChangeBackingProperties();
		resizeCallback(userData, static_cast<unsigned>(viewport.width), static_cast<unsigned>(viewport.height));
		// Set before the blit, which reads the viewport back from the view.
		view->setViewport(viewport);
		firstFrame = false;
	}
	if (JexIoSurface surface = drawCallback(userData)) {
		if (std::shared_ptr<JexWindowRecorder> recorder = window->getRecorder())
			recorder->saveImage(surface);
		// Needs no lock: the pointer is atomic and was emptied at the start of the frame, so no
		// held surface is overwritten.
		ioSurface = surface;
	}
	if (!ioSurface)
		return;
	// The frame is read again, since the layer may have been resized while the callbacks ran.
	blit(scaled(getFrame(), factor));
}

// The surface's pixels into the context's texture, which is allocated again only when the
// surface's size changes.
void JexGraphicsLayer::uploadSurface(unsigned width, unsigned height)
{
	IOSurfaceRef surface = JexIoSurfacePool_getIOSurfaceRef(ioSurface);
	if (!texture)
		gl().GenTextures(1, &texture);
	gl().ActiveTexture(GL_TEXTURE0);
	gl().BindTexture(GL_TEXTURE_RECTANGLE, texture);
	// The sizes start at 0, so the first surface allocates too. Later frames of the same size only
	// replace the texels.
	if (width != textureWidth || height != textureHeight) {
		gl().TexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
		gl().TexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
		gl().TexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		gl().TexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGB, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
		                nullptr);
		// Runs before the sizes are updated, as it counts the old texture; the first time that is
		// 0 bytes.
		JexGlPool_logVRAMFreed(4ul * textureWidth * textureHeight);
		JexGlPool_logVRAMAllocated(4ul * width * height);
		textureWidth = width;
		textureHeight = height;
	}
	// Rows in the surface may be padded, and GL wants the row length in pixels of 4 bytes: a
	// 100-pixel row stored in 448 bytes gives 112. Without this, each row would start a little
	// further off than the one before.
	gl().PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(JexSurface_getBytesPerRow(surface) / 4));
	gl().TexSubImage2D(GL_TEXTURE_RECTANGLE, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
	                   JexSurface_getBaseAddress(surface));
	// 0 goes back to rows as long as the upload is wide.
	gl().PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
	gl().Uniform1i(receiveTextureUniform, 0);
}

void JexGraphicsLayer::blit(JexGraphicsViewRect backingFrame)
{
	unsigned width = JexIoSurfacePool_getWidth(ioSurface), height = JexIoSurfacePool_getHeight(ioSurface);
	JexGraphicsViewRect viewport = window->contentView()->getViewport();
	uploadSurface(width, height);
	gl().Uniform2f(receiveTextureOffsetUniform, static_cast<float>(viewport.x), static_cast<float>(viewport.y));
	gl().Viewport(static_cast<int>(viewport.x), static_cast<int>(viewport.y), static_cast<int>(viewport.width),
	              static_cast<int>(viewport.height));
	// The viewport is in whole pixels but the backing frame may not be: 667 points at scale 1.5
	// are 1000.5 pixels against a viewport of 1000, so the clear runs then as well. Clearing isn't
	// limited by the viewport, which is why it reaches the bars.
	if (viewport != JexGraphicsViewRect{0, 0, backingFrame.width, backingFrame.height}) {
		// The bars around the viewport are opaque black.
		gl().ClearColor(0, 0, 0, 1);
		gl().Clear(GL_COLOR_BUFFER_BIT);
	}
	gl().DrawArrays(GL_TRIANGLES, 0, 3);
	gl().BindTexture(GL_TEXTURE_RECTANGLE, 0);
	gl().Flush();
}

// Reached from frame() and through the view; whichever comes first does the work, and the other
// finds the factors equal. For a window that maintains its pixel size, going from scale 1 to 2
// turns 800 points into 800 * 1 / 2 = 400, which is still 800 pixels.
void JexGraphicsLayer::viewDidChangeBackingProperties()
{
	float factor = window->backingScaleFactor();
	float cached = window->getBackingScaleFactorCached();
	if (factor == cached)
		return;
	if (JexIsDebugEnabled())
		JEX_LOG("backingScaleFactor changed from %g to %g", cached, factor);
	JexGraphicsViewRect content = window->frame();
	// Stored before the callback and the resize, so a nested call finds no change and returns. The
	// local copy keeps the old factor for the sums below.
	window->setBackingScaleFactorCached(factor);
	setContentsScale(factor);
	updateBackingCallback(userData, factor);
	if (!window->getMaintainsPixelSizeWhenBackingChanges())
		return;
	// Keeps the pixel size, with the top edge where it was (y grows downward here).
	content.width = content.width * cached / factor;
	content.height = content.height * cached / factor;
	window->setFrame(content);
}
