# The model display tests draw the walking character that model_writer makes
# at build time (<build>/model_files).
if(TARGET platform_tests)
  add_dependencies(platform_tests model_files)
  target_compile_definitions(platform_tests PRIVATE TRELLIS_MODEL_FILE_DIR="${TRELLIS_MODEL_FILE_DIR}")
endif()
