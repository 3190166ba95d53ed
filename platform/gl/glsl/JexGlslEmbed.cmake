# Writes OUTPUT: a C++ table of the GLSL pieces named in PIECES (paths separated by ","), each as
# a raw string.
string(REPLACE "," ";" PIECES "${PIECES}")
set(body "// Generated from platform/gl/glsl at build time: the GLSL pieces that #include names.\n")
string(APPEND body "#include \"JexGlslPieces.h\"\n\nconst JexGlslPiece JexGlslPieces[] = {\n")
foreach(piece IN LISTS PIECES)
  get_filename_component(name ${piece} NAME)
  file(READ ${piece} text)
  string(APPEND body "\t{\"${name}\", R\"jexglsl(${text})jexglsl\"},\n")
endforeach()
string(APPEND body "};\nconst unsigned int JexGlslPiecesCount = sizeof(JexGlslPieces) / sizeof(JexGlslPieces[0]);\n")
file(WRITE ${OUTPUT}.tmp "${body}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
