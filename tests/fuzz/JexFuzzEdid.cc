// EDID blocks and screen naming: the bytes a display reports (through the window system or the
// kernel's connectors) become a screen's name and identification. An input is a length byte, a
// device location of that length, and the EDID block that follows.
#include "JexFuzzInput.h"

#include "JexDisplaySource.h"
#include "JexScreen.h"
#include "JexScreenCommon.h"

namespace {

// One online display, described by the input.
class FuzzedSource : public JexDisplaySource {
public:
	JexDisplay display;

	int32_t list(std::vector<JexDisplay> &displays) override
	{
		displays = {display};
		return 0;
	}
	uint32_t mainDisplayId() override { return display.id; }
	uint32_t activeDisplayId() override { return display.id; }
	void setChangeCallback(ChangeCallback) override {}
};

std::shared_ptr<FuzzedSource> source = std::make_shared<FuzzedSource>();

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	JexDisplaySource_setCurrent(source);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return -1;
	size_t locationLength = std::min<size_t>(data[0], size - 1);
	JexDisplay &display = source->display;
	display = JexDisplay();
	display.id = 1;
	display.width = 640;
	display.height = 480;
	display.pixelWidth = 640;
	display.location = std::string(reinterpret_cast<const char *>(data + 1), locationLength);
	display.edid.assign(data + 1 + locationLength, data + size);
	display.productName = JexDisplay_productNameFromEdid(display.edid);

	JexScreen screen = JexScreen_makeFromCGDirectDisplay(display.id);
	JexScreen_retain(screen);
	std::string written = JexFuzzInput_take(JexScreen_getString(screen));
	JexScreen again = JexScreen_makeFromString(written.c_str());
	JexScreen_retain(again);
	// A screen's text form names its display, and reads back as the same screen.
	JexFuzzInput_requireSame("JexScreen", written, JexFuzzInput_take(JexScreen_getString(again)));
	JexFuzzInput_take(JexScreen_getSummary(screen));
	JexScreen_release(again);
	JexScreen_release(screen);
	return 0;
}
