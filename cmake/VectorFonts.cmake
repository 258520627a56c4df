# Where the build finds the TrueType fonts our vector fonts are made from
# (Debian's fonts-dejavu-core), and the licence that travels with them.
include_guard(GLOBAL)
set(TRELLIS_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
    "Folder of DejaVuSans.ttf, DejaVuSans-Bold.ttf and DejaVuSerif.ttf")
set(TRELLIS_DEJAVU_LICENSE /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH
    "The DejaVu fonts' licence")
foreach(ttf DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSerif.ttf)
  if(NOT EXISTS ${TRELLIS_DEJAVU_DIR}/${ttf})
    message(FATAL_ERROR "${TRELLIS_DEJAVU_DIR}/${ttf} is missing: run scripts/install-deps.sh")
  endif()
endforeach()
