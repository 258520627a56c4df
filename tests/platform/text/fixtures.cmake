# The platform's text tests draw the fonts our converter makes for the demo
# tree.
if(TARGET platform_tests)
  include(${PROJECT_SOURCE_DIR}/cmake/VectorFonts.cmake)
  add_dependencies(platform_tests demo_font_default demo_font_century demo_font_lithos)
  target_compile_definitions(platform_tests PRIVATE TRELLIS_TEST_FONT_DIR="${TRELLIS_DEMO_DIR}/fonts")
endif()
