// The text readers of every value type and every list instance: what a host sets on a port and
// what a stored composition holds. An input is a type name, a newline and the text to read as
// that type. What the reader accepts, the writer writes, and that text reads back as a value
// that writes the same text again, except where a transform is inside: its reader normalises a
// quaternion again in 32-bit arithmetic, so the last bits of a written one may move.
#include "JexFuzzInput.h"
#include "JexFuzzListTypes.h"

#include "JexAnchor.h"
#include "JexBlendMode.h"
#include "JexBoolean.h"
#include "JexColor.h"
#include "JexCoordinateUnit.h"
#include "JexCubemap.h"
#include "JexCursor.h"
#include "JexDragEvent.h"
#include "JexFont.h"
#include "JexHorizontalAlignment.h"
#include "JexImage.h"
#include "JexImageColorDepth.h"
#include "JexImageWrapMode.h"
#include "JexInteger.h"
#include "JexInteraction.h"
#include "JexInteractionType.h"
#include "JexLayer.h"
#include "JexMesh.h"
#include "JexModifierKey.h"
#include "JexMouseButton.h"
#include "JexMultisample.h"
#include "JexPoint2d.h"
#include "JexPoint3d.h"
#include "JexPoint4d.h"
#include "JexReal.h"
#include "JexRectangle.h"
#include "JexRenderedLayers.h"
#include "JexSceneObject.h"
#include "JexScreen.h"
#include "JexShader.h"
#include "JexText.h"
#include "JexTextCase.h"
#include "JexTime.h"
#include "JexTimeUnit.h"
#include "JexTransform.h"
#include "JexTransform2d.h"
#include "JexUrl.h"
#include "JexUuid.h"
#include "JexVerticalAlignment.h"
#include "JexWindowProperty.h"
#include "JexWindowReference.h"

#include <map>
#include <set>
#include <string_view>

// Each name here becomes one entry of the readers table, and the fuzz entry point looks up an
// input's first line in that table to choose the reader. A name listed must have functions called
// name_makeFromString, name_getString, name_getSummary, name_retain and name_release, declared by
// a header included above, or the table won't compile. A type left out of both lists is simply
// refused as an unknown name.
#define JEX_FUZZ_VALUE_TYPES(X)                                                                                        \
	X(JexAnchor)                                                                                                       \
	X(JexBlendMode)                                                                                                    \
	X(JexBoolean)                                                                                                      \
	X(JexColor)                                                                                                        \
	X(JexCoordinateUnit)                                                                                               \
	X(JexCubemap)                                                                                                      \
	X(JexCursor)                                                                                                       \
	X(JexDragEvent)                                                                                                    \
	X(JexFont)                                                                                                         \
	X(JexHorizontalAlignment)                                                                                          \
	X(JexImage)                                                                                                        \
	X(JexImageColorDepth)                                                                                              \
	X(JexImageWrapMode)                                                                                                \
	X(JexInteger)                                                                                                      \
	X(JexInteraction)                                                                                                  \
	X(JexInteractionType)                                                                                              \
	X(JexLayer)                                                                                                        \
	X(JexMesh)                                                                                                         \
	X(JexModifierKey)                                                                                                  \
	X(JexMouseButton)                                                                                                  \
	X(JexMultisample)                                                                                                  \
	X(JexPoint2d)                                                                                                      \
	X(JexPoint3d)                                                                                                      \
	X(JexPoint4d)                                                                                                      \
	X(JexReal)                                                                                                         \
	X(JexRectangle)                                                                                                    \
	X(JexRenderedLayers)                                                                                               \
	X(JexSceneObject)                                                                                                  \
	X(JexScreen)                                                                                                       \
	X(JexShader)                                                                                                       \
	X(JexText)                                                                                                         \
	X(JexTextCase)                                                                                                     \
	X(JexTime)                                                                                                         \
	X(JexTimeUnit)                                                                                                     \
	X(JexTransform)                                                                                                    \
	X(JexTransform2d)                                                                                                  \
	X(JexUrl)                                                                                                          \
	X(JexUuid)                                                                                                         \
	X(JexVerticalAlignment)                                                                                            \
	X(JexWindowProperty)                                                                                               \
	X(JexWindowReference)

namespace {

// A value read from a text, held for as long as it is looked at.
template <auto makeFromString, auto retain, auto release>
class Held {
public:
	// The member is initialised before the body runs, so retain gets the value the reader has just
	// made.
	explicit Held(const char *text) : value(makeFromString(text)) { retain(value); }
	// Balances the constructor's retain on every way out of the scope.
	~Held() { release(value); }
	// A copy would release the same value a second time after a single retain. Declaring these
	// also leaves the class without implicit moves.
	Held(const Held &) = delete;
	Held &operator=(const Held &) = delete;

	// The call inside decltype is never evaluated, so no reader is handed the null pointer. It
	// only gives the member the reader's own return type, which lets one template hold pointers
	// and plain values alike.
	decltype(makeFromString(nullptr)) value;
};

// The summary, which telemetry sends for every value a port takes, is made too.
template <auto makeFromString, auto getString, auto getSummary, auto retain, auto release>
void readAndRewrite(const char *typeName, const char *text, bool rereads)
{
	typedef Held<makeFromString, retain, release> Value;
	Value read(text);
	JexFuzzInput_take(getSummary(read.value));
	// The check starts from this text, not from the input, because a reader may take a looser
	// spelling than the writer produces. If " 7" were written as "7", it's "7" that has to survive
	// the second reading.
	std::string written = JexFuzzInput_take(getString(read.value));
	// Declared after the text it's read from, so it's released before that text is destroyed.
	Value again(written.c_str());
	std::string rewritten = JexFuzzInput_take(getString(again.value));
	// Only the comparison is skipped for a type that may drift. The second reading and writing
	// above have run by then, so a crash in them still shows.
	if (rereads)
		JexFuzzInput_requireSame(typeName, written, rewritten);
}

// The instances of readAndRewrite differ only in their template arguments, so they share this
// signature and fit in one table.
typedef void (*Reader)(const char *typeName, const char *text, bool rereads);

// Names are matched whole, so a list needs its own entry beside its element type. A type that
// holds a transform but isn't named here is held to the exact comparison, and can stop the run
// over a last-bit difference.
const std::set<std::string_view> holdingTransforms = {
    "JexTransform", "JexSceneObject", "JexLayer", "JexRenderedLayers", "JexList_JexSceneObject", "JexList_JexLayer"};

// For JexReal this gives {"JexReal", readAndRewrite<JexReal_makeFromString, …>} and a comma. The
// comma is part of the macro so that the entries of both lists run together inside one pair of
// braces, where a trailing one is allowed.
#define JEX_FUZZ_READER(T)                                                                                             \
	{#T, readAndRewrite<T##_makeFromString, T##_getString, T##_getSummary, T##_retain, T##_release>},

// The keys view string literals, which last as long as the program. If a name appears twice, the
// map keeps the first entry and drops the other without a word.
const std::map<std::string_view, Reader> readers = {JEX_FUZZ_VALUE_TYPES(JEX_FUZZ_READER)
                                                        JEX_FUZZ_LIST_TYPES(JEX_FUZZ_READER)};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// A NUL ends the input here, so one that comes before the newline leaves no newline to find
	// and the input is refused.
	std::string input = JexFuzzInput_text(data, size);
	// Only the first newline separates; later ones stay in the value's text.
	size_t newline = input.find('\n');
	// Returning -1 tells libFuzzer to keep the input out of its corpus, so mutation stays on
	// inputs that reach a reader.
	if (newline == std::string::npos)
		return -1;
	// The name must match exactly: a trailing space or carriage return makes it unknown.
	auto reader = readers.find(std::string_view(input).substr(0, newline));
	if (reader == readers.end())
		return -1;
	// In "JexReal\n1.5" the newline is at 7 and the text starts at 8. With nothing after the
	// newline, the pointer lands on the string's terminating NUL and the reader gets "". Passing
	// data() as a C string works only because the keys come from literals, which end in a NUL.
	reader->second(reader->first.data(), input.c_str() + newline + 1, !holdingTransforms.count(reader->first));
	// An input with a known type counts as accepted whatever the reader made of its text.
	return 0;
}
