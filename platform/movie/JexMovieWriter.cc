/*
 * Turns BGRA pictures into an H.264 track in a fragmented QuickTime file, using FFmpeg's
 * libraries. make allocates the muxer, encoder and one reusable YUV frame; startWriting opens the
 * file and writes the header; appendFrame scales into that frame, encodes it and drains the
 * packets; finishWriting flushes the encoder and writes the trailer. The calls must come in that
 * order, as they share one State. Failures come back as false or null, with a text in error.
 */
#include "JexMovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::string describe(int code)
{
	char text[AV_ERROR_MAX_STRING_SIZE] = {};
	av_strerror(code, text, sizeof text);
	return text;
}

// True for a negative FFmpeg code, with error set to the step and the library's text; on success
// error is left alone. This lets callers chain steps as "if failed, return".
bool failed(int code, const char *what, std::string &error)
{
	if (code >= 0)
		return false;
	error = std::string(what) + ": " + describe(code);
	return true;
}

// The encoder's and the muxer's progress lines would fill the program's log; their errors come
// back to us as return codes and are reported there.
void quietenLibraries()
{
	static std::once_flag once;
	std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// Where a frame of one size lands inside the movie when fitted: the largest rectangle of its
// aspect ratio, centred, on even pixel positions so the half-size chroma planes line up.
struct Placement {
	int x, y, width, height;
};

// The smaller of the two ratios wins, so neither side overflows. A 320 x 101 picture in a 640 x
// 480 movie gets scale 2 and becomes 640 x 202; its top margin of 139 is rounded down to 138.
Placement fit(int sourceWidth, int sourceHeight, int movieWidth, int movieHeight)
{
	double scale =
	    std::min(static_cast<double>(movieWidth) / sourceWidth, static_cast<double>(movieHeight) / sourceHeight);
	int width = std::max(2, static_cast<int>(sourceWidth * scale) & ~1);
	int height = std::max(2, static_cast<int>(sourceHeight * scale) & ~1);
	return {((movieWidth - width) / 2) & ~1, ((movieHeight - height) / 2) & ~1, width, height};
}

// Black in limited-range 4:2:0.
void clearToBlack(AVFrame *frame)
{
	for (int plane = 0; plane < 3; ++plane) {
		// The two chroma planes have half the rows of luma. Whole strides are filled, padding
		// included.
		int rows = plane ? frame->height / 2 : frame->height;
		memset(frame->data[plane], plane ? 128 : 16, static_cast<size_t>(frame->linesize[plane]) * rows);
	}
}

} // namespace

struct JexMovieWriter::State {
	std::string path;
	AVFormatContext *format = nullptr;
	AVCodecContext *encoder = nullptr;
	AVStream *stream = nullptr;
	AVFrame *frame = nullptr;
	AVPacket *packet = nullptr;
	SwsContext *scaler = nullptr;
	// In microseconds (AV_TIME_BASE units), unlike the ticks that make is given.
	int64_t fragmentInterval = 0;
	bool headerWritten = false;

	// Also runs on a half-built State when make fails, so each pointer may still be null. The file
	// must be closed before the format context that holds it is freed; the stream belongs to that
	// context and goes with it.
	~State()
	{
		sws_freeContext(scaler);
		av_packet_free(&packet);
		av_frame_free(&frame);
		avcodec_free_context(&encoder);
		if (format && format->pb)
			avio_closep(&format->pb);
		avformat_free_context(format);
	}

	bool openEncoder(int width, int height, int timescale, std::string &error);
	bool writePackets(std::string &error);
};

bool JexMovieWriter::State::openEncoder(int width, int height, int timescale, std::string &error)
{
	const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_H264);
	if (!codec) {
		error = "no H.264 encoder";
		return false;
	}
	stream = avformat_new_stream(format, nullptr);
	encoder = avcodec_alloc_context3(codec);
	frame = av_frame_alloc();
	packet = av_packet_alloc();
	if (!stream || !encoder || !frame || !packet) {
		error = describe(AVERROR(ENOMEM));
		return false;
	}
	// All settings, the global header flag included, must be in place before avcodec_open2.
	// Opening then produces the codec's parameter sets, which are copied to the stream for the
	// movie header.
	encoder->width = width;
	encoder->height = height;
	encoder->time_base = AVRational{1, timescale};
	encoder->pix_fmt = AV_PIX_FMT_YUV420P;
	// Limited range and the BT.601 matrix are what swscale produces by default from RGB; the tags
	// tell players how to undo that conversion.
	encoder->color_range = AVCOL_RANGE_MPEG;
	encoder->colorspace = AVCOL_SPC_SMPTE170M;
	if (format->oformat->flags & AVFMT_GLOBALHEADER)
		encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
	// Frames are encoded as they come, in real time: no look-ahead, so a frame handed in is a
	// frame written out and the encoder holds no queue of its own.
	av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
	av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
	if (failed(avcodec_open2(encoder, codec, nullptr), "opening the H.264 encoder", error))
		return false;
	if (failed(avcodec_parameters_from_context(stream->codecpar, encoder), "describing the video track", error))
		return false;
	stream->time_base = encoder->time_base;

	frame->format = encoder->pix_fmt;
	frame->width = width;
	frame->height = height;
	return !failed(av_frame_get_buffer(frame, 0), "allocating a frame", error);
}

// Moves every packet the encoder has ready into the file. It runs after each frame sent and once
// more after the flush.
bool JexMovieWriter::State::writePackets(std::string &error)
{
	for (;;) {
		int received = avcodec_receive_packet(encoder, packet);
		// EAGAIN means the encoder wants another frame, EOF that it is fully drained; both end the
		// loop as success.
		if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
			return true;
		if (failed(received, "encoding", error))
			return false;
		// The muxer may replace the stream's time base when it writes the header, so stamps are
		// converted from the encoder's ticks.
		av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
		packet->stream_index = stream->index;
		// The muxer takes over the packet's data and leaves the packet blank, ready for the next
		// round.
		if (failed(av_interleaved_write_frame(format, packet), "writing", error))
			return false;
	}
}

JexMovieWriter::JexMovieWriter(std::unique_ptr<State> state) : state(std::move(state)) {}

JexMovieWriter::~JexMovieWriter() = default;

std::unique_ptr<JexMovieWriter> JexMovieWriter::make(const std::string &path, int width, int height, int timescale,
                                                     int64_t fragmentInterval, std::string &error)
{
	quietenLibraries();
	auto state = std::make_unique<State>();
	state->path = path;
	// Multiplying before dividing keeps the fraction: 20 ticks at timescale 600 give 33333
	// microseconds, where dividing first would give 0.
	state->fragmentInterval = fragmentInterval * AV_TIME_BASE / timescale;
	// The format is named outright, so the path's extension has no say in it.
	if (failed(avformat_alloc_output_context2(&state->format, nullptr, "mov", path.c_str()), "making the movie", error))
		return nullptr;
	if (!state->openEncoder(std::max(2, width & ~1), std::max(2, height & ~1), timescale, error))
		return nullptr;
	return std::unique_ptr<JexMovieWriter>(new JexMovieWriter(std::move(state)));
}

bool JexMovieWriter::startWriting(std::string &error)
{
	if (failed(avio_open(&state->format->pb, state->path.c_str(), AVIO_FLAG_WRITE), state->path.c_str(), error))
		return false;
	// The muxer takes the entries it knows and leaves the rest in the dictionary, which is freed
	// before the result is checked so that a failure doesn't leak it.
	AVDictionary *options = nullptr;
	av_dict_set_int(&options, "frag_duration", state->fragmentInterval, 0);
	int written = avformat_write_header(state->format, &options);
	av_dict_free(&options);
	if (failed(written, "writing the movie header", error))
		return false;
	state->headerWritten = true;
	return true;
}

bool JexMovieWriter::appendFrame(const uint8_t *top, int width, int height, ptrdiff_t rowStride, int64_t time,
                                 std::string &error)
{
	AVFrame *frame = state->frame;
	// The encoder may still hold a reference to the last frame's buffers; this gives the frame
	// buffers of its own before they are overwritten.
	if (failed(av_frame_make_writable(frame), "allocating a frame", error))
		return false;
	// The scaler's filter reads two rows and two columns, so a frame of one is copied with its
	// last row or column repeated (a 3 x 1 window read lines it was never given).
	std::vector<uint8_t> padded;
	if (width < 2 || height < 2) {
		int paddedWidth = std::max(width, 2), paddedHeight = std::max(height, 2);
		padded.resize(static_cast<size_t>(paddedWidth) * paddedHeight * 4);
		for (int y = 0; y < paddedHeight; ++y)
			for (int x = 0; x < paddedWidth; ++x)
				memcpy(&padded[(static_cast<size_t>(y) * paddedWidth + x) * 4],
				       top + std::min(y, height - 1) * rowStride + std::min(x, width - 1) * 4, 4);
		// The padded copy is packed top row first, so the stride becomes positive whatever it was.
		// The vector must live until sws_scale has read it.
		top = padded.data();
		rowStride = paddedWidth * 4;
		width = paddedWidth;
		height = paddedHeight;
	}
	// A frame of the size the movie was asked for loses the column or row that rounding took off.
	if (unsigned(width - frame->width) <= 1 && unsigned(height - frame->height) <= 1) {
		// Only the size shrinks; top and rowStride stay, so the right column or bottom row is
		// skipped. The unsigned difference makes a smaller frame wrap to a huge number and fail
		// the test.
		width = frame->width;
		height = frame->height;
	}
	Placement place = width == frame->width && height == frame->height
	                      ? Placement{0, 0, width, height}
	                      : fit(width, height, frame->width, frame->height);
	// The frame is reused, so margins could otherwise show parts of an earlier picture.
	if (place.width != frame->width || place.height != frame->height)
		clearToBlack(frame);
	// Reuses the scaler while the sizes stay the same; otherwise the old one is freed and
	// replaced. A null result is stored too, so the destructor won't free the old one again.
	state->scaler = sws_getCachedContext(state->scaler, width, height, AV_PIX_FMT_BGRA, place.width, place.height,
	                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
	if (!state->scaler) {
		error = "no conversion from " + std::to_string(width) + "x" + std::to_string(height);
		return false;
	}
	const uint8_t *source[4] = {top, nullptr, nullptr, nullptr};
	const int sourceStride[4] = {static_cast<int>(rowStride), 0, 0, 0};
	// Chroma offsets are half the luma ones, exact because the placement is even: luma row 138 is
	// chroma row 69.
	uint8_t *destination[4] = {frame->data[0] + place.y * frame->linesize[0] + place.x,
	                           frame->data[1] + place.y / 2 * frame->linesize[1] + place.x / 2,
	                           frame->data[2] + place.y / 2 * frame->linesize[2] + place.x / 2, nullptr};
	sws_scale(state->scaler, source, sourceStride, 0, height, destination, frame->linesize);

	// Ticks need no conversion here, as the encoder's time base is 1/timescale.
	frame->pts = time;
	if (failed(avcodec_send_frame(state->encoder, frame), "encoding", error))
		return false;
	return state->writePackets(error);
}

bool JexMovieWriter::finishWriting(std::string &error)
{
	if (!state->headerWritten) {
		error = "the movie was not started";
		return false;
	}
	// A null frame tells the encoder that no more will come; writePackets then runs until EOF.
	if (failed(avcodec_send_frame(state->encoder, nullptr), "encoding", error) || !state->writePackets(error))
		return false;
	if (failed(av_write_trailer(state->format), "completing the movie", error))
		return false;
	// Closing flushes buffered bytes, so a late write error is reported here. It also nulls pb,
	// which keeps the destructor from closing it twice.
	return !failed(avio_closep(&state->format->pb), state->path.c_str(), error);
}

int JexMovieWriter::width() const
{
	// The rounded size, available from the start because make returns a writer only once the frame
	// is set up.
	return state->frame->width;
}

int JexMovieWriter::height() const
{
	return state->frame->height;
}
