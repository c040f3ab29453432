# Installs the build into a scratch prefix and checks that every file a desktop needs is there,
# the icons at the sizes their folders name.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(expected
  bin/velunor
  bin/velunor-calc
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/man/man1/velunor.1.gz
  share/man/man1/velunor-calc.1.gz
  share/man/it/man1/velunor.1.gz
  share/man/it/man1/velunor-calc.1.gz
  share/doc/velunor/copyright
  share/doc/velunor/changelog.gz)
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "missing ${file}")
  endif()
endforeach()

# The English man pages are the default, the Italian ones under it: each starts with its own name.
foreach(page man/man1/velunor.1.gz:NAME man/man1/velunor-calc.1.gz:NAME
             man/it/man1/velunor.1.gz:NOME man/it/man1/velunor-calc.1.gz:NOME)
  string(REPLACE ":" ";" page ${page})
  list(GET page 0 path)
  list(GET page 1 section)
  execute_process(COMMAND gzip -dc ${PREFIX}/share/${path} OUTPUT_VARIABLE text
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT text MATCHES "\n\\.SH ${section}\n")
    message(FATAL_ERROR "share/${path} has no section ${section}")
  endif()
endforeach()

foreach(size 16 32 48 64 128 256)
  set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "missing the ${size} pixel icon")
  endif()
  # A PNG's width and height are the two big-endian words after the IHDR tag, at byte 16.
  file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${header} 0 8 width_hex)
  string(SUBSTRING ${header} 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "the ${size} pixel icon is ${width} x ${height}")
  endif()
endforeach()
message(STATUS "install tree complete")
