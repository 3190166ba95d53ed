#pragma once
// EDID base blocks for display tests: the identification a test names, in the places the VESA
// standard gives them, with a valid checksum.

#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct JexEdidFixture {
	const char *manufacturer = "DEL"; // three letters, each '@' to '_'
	uint16_t productCode = 0x4071;
	uint32_t serial = 0;
	uint8_t week = 1;
	int year = 2016;
	const char *productName = nullptr; // a display product name descriptor when given (13 bytes at most)

	std::vector<uint8_t> bytes() const
	{
		std::vector<uint8_t> edid(128, 0);
		const uint8_t header[8] = {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};
		std::copy(header, header + 8, edid.begin());
		uint16_t id = static_cast<uint16_t>((manufacturer[0] - 0x40) << 10 | (manufacturer[1] - 0x40) << 5 |
		                                    (manufacturer[2] - 0x40));
		edid[8] = id >> 8;
		edid[9] = id & 0xff;
		edid[10] = productCode & 0xff;
		edid[11] = productCode >> 8;
		for (int i = 0; i < 4; ++i)
			edid[12 + i] = (serial >> (8 * i)) & 0xff;
		edid[16] = week;
		edid[17] = static_cast<uint8_t>(year - 1990);
		edid[18] = 1;
		edid[19] = 4;
		if (productName) {
			uint8_t *descriptor = edid.data() + 54;
			descriptor[3] = 0xfc;
			std::string text = std::string(productName).substr(0, 13);
			if (text.size() < 13)
				text += '\n';
			text.resize(13, ' ');
			std::copy(text.begin(), text.end(), descriptor + 5);
		}
		uint8_t sum = 0;
		for (int i = 0; i < 127; ++i)
			sum += edid[i];
		edid[127] = static_cast<uint8_t>(-sum);
		return edid;
	}

	std::string hex() const
	{
		std::string text;
		char pair[3];
		for (uint8_t byte : bytes()) {
			snprintf(pair, sizeof pair, "%02x", byte);
			text += pair;
		}
		return text;
	}
};
