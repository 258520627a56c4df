# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P EmbedText.cmake
#
# Writes a C++ source that holds the bytes of INPUT as
#   const char TL50::<SYMBOL>[]   (the bytes and a terminating zero)
#   const unsigned TL50::<SYMBOL>Size   (the byte count, zero excluded)
file(READ ${INPUT} content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${INPUT}; do not edit.\n"
  "namespace TL50 {\n"
  "extern const char ${SYMBOL}[];\n"
  "extern const unsigned ${SYMBOL}Size;\n"
  "const char ${SYMBOL}[] = {\n    ${bytes}0x00};\n"
  "const unsigned ${SYMBOL}Size = ${size};\n"
  "}  // namespace TL50\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
