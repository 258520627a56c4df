# The text tests read the fonts our converter makes for the demo tree, and
# measure the rasteriser against FreeType's renders of the same TrueType
# fonts.
if(TARGET core_tests)
  find_package(Freetype REQUIRED)
  include(${PROJECT_SOURCE_DIR}/cmake/VectorFonts.cmake)
  add_dependencies(core_tests demo_font_default demo_font_century demo_font_lithos)
  target_link_libraries(core_tests PRIVATE Freetype::Freetype)
  target_compile_definitions(core_tests PRIVATE
    TRELLIS_TEST_FONT_DIR="${TRELLIS_DEMO_DIR}/fonts"
    TRELLIS_TEST_TTF_DIR="${TRELLIS_DEJAVU_DIR}")
endif()
