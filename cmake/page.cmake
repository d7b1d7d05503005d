# The page (web/): built by its own CMake project with emscripten's
# toolchain, as the target `page` of this build (part of the default
# build), to build/web/fdpreserve.html; and its browser tests, in
# headless Chromium through ChromeDriver.
# What the page needs and is missing only warns: the tool builds without
# it. (.ci/run, which installs it all, fails when the page or its tests are
# not there.)
macro(page_missing what)
  message(WARNING "${what} missing: scripts/install-packages.sh installs it, "
    "-DFDPRESERVE_PAGE=OFF skips it")
  return()
endmacro()

find_program(FDPRESERVE_EMCMAKE emcmake)
if(NOT FDPRESERVE_EMCMAKE)
  page_missing("emscripten, and with it the page,")
endif()

# emscripten's tools need the Node modules of Debian's shared folder, which
# Debian's Node does not search.
find_path(FDPRESERVE_NODE_MODULES acorn/package.json
  PATHS /usr/share/nodejs /usr/lib/nodejs NO_DEFAULT_PATH)
set(node_path "NODE_PATH=${FDPRESERVE_NODE_MODULES}")
set(page_build ${CMAKE_BINARY_DIR}/web)
set(FDPRESERVE_PAGE_FILE ${page_build}/fdpreserve.html)
add_custom_target(page ALL
  COMMAND ${CMAKE_COMMAND} -E env ${node_path} ${FDPRESERVE_EMCMAKE}
    ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR}/web -B ${page_build}
    -DCMAKE_BUILD_TYPE=Release -DFDPRESERVE_VERSION=${PROJECT_VERSION}
  COMMAND ${CMAKE_COMMAND} -E env ${node_path}
    ${CMAKE_COMMAND} --build ${page_build}
  COMMENT "Building the page with emscripten"
  VERBATIM)

if(NOT BUILD_TESTING)
  return()
endif()
# Selenium from Debian is importable only by Debian's own Python.
find_program(FDPRESERVE_CHROMIUM NAMES chromium chromium-browser)
find_program(FDPRESERVE_CHROMEDRIVER chromedriver)
set(python /usr/bin/python3)
execute_process(COMMAND ${python} -c "import selenium"
  RESULT_VARIABLE no_selenium OUTPUT_QUIET ERROR_QUIET)
if(NOT FDPRESERVE_CHROMIUM OR NOT FDPRESERVE_CHROMEDRIVER OR no_selenium)
  page_missing("chromium, chromedriver or Debian's python3-selenium, and \
with them the page's tests,")
endif()
add_test(NAME Page.InChromium
  COMMAND ${python} ${PROJECT_SOURCE_DIR}/web/tests/page_test.py
    ${FDPRESERVE_PAGE_FILE} ${CMAKE_BINARY_DIR})
set_tests_properties(Page.InChromium PROPERTIES TIMEOUT 600)
