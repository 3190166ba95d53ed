#pragma once
// The library's GLSL pieces, embedded at build time from platform/gl/glsl.

struct JexGlslPiece {
	const char *name; // the file name that "#include" gives
	const char *text;
};

extern const JexGlslPiece JexGlslPieces[];
extern const unsigned int JexGlslPiecesCount;
