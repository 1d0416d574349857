# Installs the built .deb into a scratch root with its own dpkg database (the
# machine's is never touched) and checks that it holds exactly the expected files,
# that dpkg-shlibdeps filled Depends, and that apt would accept the package here.
set(expected
    usr/bin/kelo-timing
    usr/share/applications/kelo-timing.desktop
    usr/share/doc/kelo-timing/changelog.gz
    usr/share/doc/kelo-timing/copyright
    usr/share/icons/hicolor/16x16/apps/kelo-timing.png
    usr/share/icons/hicolor/32x32/apps/kelo-timing.png
    usr/share/icons/hicolor/48x48/apps/kelo-timing.png
    usr/share/icons/hicolor/64x64/apps/kelo-timing.png
    usr/share/icons/hicolor/128x128/apps/kelo-timing.png
    usr/share/icons/hicolor/256x256/apps/kelo-timing.png
    usr/share/icons/hicolor/scalable/apps/kelo-timing.svg
    usr/share/kelo-timing/icon.ico
    usr/share/kelo-timing/kelo-timing-dark.colors
    usr/share/man/man1/kelo-timing.1.gz
    usr/share/metainfo/${METAINFO_NAME})

if(NOT EXISTS ${DEB})
  message(FATAL_ERROR "no package at ${DEB}")
endif()
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/var/lib/dpkg/info ${ROOT}/var/lib/dpkg/updates)
file(TOUCH ${ROOT}/var/lib/dpkg/status)
# The scratch root holds no libraries, so the dependencies cannot be met there.
execute_process(COMMAND ${DPKG} --root=${ROOT} --log=/dev/null --force-depends
                        --force-not-root -i ${DEB}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg -i into the scratch root failed (${rc}):\n${out}${err}")
endif()

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/*)
list(FILTER found EXCLUDE REGEX "^var/lib/dpkg/")
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found_text "${found}")
  string(REPLACE ";" "\n  " expected_text "${expected}")
  message(FATAL_ERROR "installed:\n  ${found_text}\nexpected:\n  ${expected_text}")
endif()

execute_process(COMMAND ${DPKG} --root=${ROOT} -s kelo-timing
                RESULT_VARIABLE rc OUTPUT_VARIABLE status)
if(NOT rc EQUAL 0 OR NOT status MATCHES "Status: install ok installed")
  message(FATAL_ERROR "dpkg does not list the package as installed:\n${status}")
endif()
execute_process(COMMAND ${DPKG_DEB} -f ${DEB} Depends OUTPUT_VARIABLE depends)
foreach(lib libc6 libqt6core6 libqt6gui6 libqt6widgets6)
  if(NOT depends MATCHES "(^|, )${lib} \\(>= ")
    message(FATAL_ERROR "Depends lacks a versioned ${lib}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND ${APT_GET} install --simulate -q ${DEB}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# A machine that has this very package installed already gets nothing to do.
if(NOT rc EQUAL 0 OR out MATCHES "\nRemv "
   OR NOT out MATCHES "(\nInst kelo-timing |kelo-timing is already the newest version)")
  message(FATAL_ERROR "apt-get install --simulate ${DEB}: ${rc}\n${out}${err}")
endif()
