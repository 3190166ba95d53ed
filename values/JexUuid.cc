#include "JexUuid.h"

#include "JexJsonText.h"
#include "JexText.h"

#include <uuid/uuid.h>

extern "C" {

const char *JexUuid__moduleDetails = "{ \"title\" : \"UUID\", \"description\" : \"Universally Unique Identifier.\", "
                                     "\"keywords\" : [ \"guid\", \"unique\", \"tag\" ], \"version\" : \"1.0.0\", "
                                     "\"dependencies\" : [ \"JexText\", \"JexList_JexUuid\" ] }";

JexUuid JexUuid_make(void)
{
	// Always from the random generator: libuuid's uuid_generate would fall back to a time-based
	// UUID, which tells the host's MAC address, when it has no good random source.
	static_assert(sizeof(uuid_t) == sizeof(JexUuid));
	JexUuid uuid;
	uuid_generate_random(uuid.bytes);
	return uuid;
}

JexUuid JexUuid_makeFromJson(json_object *js)
{
	JexUuid uuid = {};
	if (!json_object_is_type(js, json_type_array))
		return uuid;
	size_t count = json_object_array_length(js);
	for (size_t i = 0; i < sizeof uuid.bytes && i < count; ++i)
		uuid.bytes[i] = static_cast<uint8_t>(json_object_get_int64(json_object_array_get_idx(js, i)));
	return uuid;
}

json_object *JexUuid_getJson(const JexUuid value)
{
	json_object *array = json_object_new_array_ext(sizeof value.bytes);
	for (uint8_t byte : value.bytes)
		json_object_array_add(array, json_object_new_int64(byte));
	return array;
}

char *JexUuid_getSummary(const JexUuid value)
{
	const uint8_t *b = value.bytes;
	return JexText_format("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
	                      b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

JexUuid JexUuid_makeFromString(const char *string)
{
	return JexJsonText::read(string, JexUuid_makeFromJson);
}

char *JexUuid_getString(const JexUuid value)
{
	return JexJsonText::takeString(JexUuid_getJson(value));
}

void JexUuid_retain(const JexUuid) {}

void JexUuid_release(const JexUuid) {}

} // extern "C"
