# Unity builds: each target compiles its sources in batches, one compiler run
# per batch, so the Qt and standard headers are parsed once per batch instead
# of once per file. Off with -DZEMBO_UNITY_BUILD=OFF (for instance to check
# that every file includes what it uses).
#
# Files of one batch share a translation unit, so two helpers of the same name
# in anonymous namespaces clash. Rename one where that reads as well; a file
# whose private names are entangled with another's goes in the list below and
# is compiled on its own.
option(ZEMBO_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${ZEMBO_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)

set(_zembo_unity_excluded
  # Its cache holds types private to the file: the header's class would
  # see them as another file's.
  src/platform/linux/rtnetlink_interfaces.cpp
  # Each reads its metrics through a using-directive of its own.
  src/ui/speedtest/speed_test_result_metric_card.cpp
  src/ui/speedtest/speed_test_result_view.cpp
  src/ui/speedtest/speed_test_running_dial.cpp
  src/ui/speedtest/speed_test_start_card.cpp
  src/ui/overlays/zembo_tutorial_overlay.cpp
  src/ui/overlays/zembo_tutorial_overlay_model.cpp
  # Fonts and sizes of the same names as their neighbours'.
  src/ui/charts/chart_tooltip_window.cpp
  src/ui/charts/extreme_speed_card.cpp
  src/ui/charts/usage_history_card.cpp
  # A test whose calendar helpers share names with a neighbour's.
  tests/telemetry/series/period_series_test.cpp
  # A main of its own: in a batch, it would come with any helper of the
  # support library, also into programs that bring their own main.
  tests/support/test_main.cpp)

# Called once every target exists. A file's target is made in the nearest
# folder at or above it that has a CMakeLists.txt.
function(zembo_exclude_from_unity_builds)
  foreach(file IN LISTS _zembo_unity_excluded)
    if(file MATCHES "^tests/" AND NOT BUILD_TESTING)
      continue()  # a plain release build has no test targets
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
      message(FATAL_ERROR "${file}, listed to be compiled on its own, does not exist")
    endif()
    get_filename_component(dir ${PROJECT_SOURCE_DIR}/${file} DIRECTORY)
    while(NOT EXISTS ${dir}/CMakeLists.txt)
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${dir}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
