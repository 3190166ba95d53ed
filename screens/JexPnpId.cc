#include "JexPnpId.h"

#include <algorithm>
#include <iterator>
#include <string.h>
#include <string_view>

extern "C" {
const char *JexPnpId__moduleDetails = "{ \"title\" : \"Plug and Play IDs\" }";
}

namespace {

struct Row {
	std::string_view id;
	const char *name;
};

// Sorted by id, as the generator writes it.
constexpr Row rows[] = {
#include "JexPnpIdTable.inc"
};

static_assert(std::is_sorted(std::begin(rows), std::end(rows), [](const Row &a, const Row &b) { return a.id < b.id; }),
              "the lookup bisects the table");

} // namespace

char *JexPnpId_getString(uint16_t manufacturerId)
{
	char first = 0x40 + ((manufacturerId >> 10) & 0x1f);
	char second = 0x40 + ((manufacturerId >> 5) & 0x1f);
	char third = 0x40 + (manufacturerId & 0x1f);
	const char id[] = {first, second, third};
	std::string_view key(id, sizeof id);

	const Row *row = std::lower_bound(std::begin(rows), std::end(rows), key,
	                                  [](const Row &row, std::string_view key) { return row.id < key; });
	if (row != std::end(rows) && row->id == key)
		return strdup(row->name);

	// An unlisted id still gives the caller a name to show.
	return strndup(id, sizeof id);
}
