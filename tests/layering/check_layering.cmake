# Each folder of the program includes only what lies below it:
#   calc → the standard library (and NLopt's C++ header); input → calc; touchstone → calc;
#   report → input, calc, touchstone (and nlohmann/json); window → any of these, and Qt;
#   cli → report and below.
# A header of the standard library is named without a folder or an extension ("<cmath>").
# Run as: cmake -DSOURCE_DIR=... -P check_layering.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed_calc calc)
set(allowed_input input calc)
set(allowed_touchstone touchstone calc)
set(allowed_report report input calc touchstone)
set(allowed_window window report input calc touchstone)
set(allowed_cli cli report input calc touchstone)
# Libraries outside the standard one that a folder may use.
set(libraries_calc "nlopt.hpp")
set(libraries_report "nlohmann/json.hpp")
set(qt_folders window)

set(faults "")
foreach(folder calc input touchstone report window cli)
  file(GLOB sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(included "${CMAKE_MATCH_1}")
        if(included MATCHES "^([^/]+)/")
          set(target "${CMAKE_MATCH_1}")
        else()
          set(target "")
        endif()
        if(NOT target IN_LIST allowed_${folder})
          string(APPEND faults "  ${name}: \"${included}\" (${folder}/ may include only "
                               "${allowed_${folder}})\n")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(included "${CMAKE_MATCH_1}")
        if(included MATCHES "^Q" AND folder IN_LIST qt_folders)
          continue()
        endif()
        if(included IN_LIST libraries_${folder})
          continue()
        endif()
        if(included MATCHES "[/.]" OR included MATCHES "^Q")
          string(APPEND faults "  ${name}: <${included}> (${folder}/ may use only the standard "
                               "library here)\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the layering:\n${faults}")
endif()
message(STATUS "Every include keeps to the layering")
