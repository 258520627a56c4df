# The COLLADA reader's outside check: the walking character and the files
# as other exporters write them (tests/core/model/fixtures/collada) read by
# assimp and by the engine. assimp is linked into this test (and one benchmark)
# only, never into the engine or the game.
trellis_area_tests(outside_tests ${CMAKE_CURRENT_LIST_DIR} trellis_core)
if(TARGET outside_tests)
  find_package(assimp REQUIRED)
  target_link_libraries(outside_tests PRIVATE assimp::assimp)
  target_sources(outside_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../core/file/file_test_tree.cpp)
  add_dependencies(outside_tests model_files)
  target_compile_definitions(outside_tests PRIVATE TRELLIS_MODEL_FILE_DIR="${TRELLIS_MODEL_FILE_DIR}"
                             TRELLIS_COLLADA_FIXTURE_DIR="${CMAKE_CURRENT_LIST_DIR}/../core/model/fixtures/collada")
endif()
