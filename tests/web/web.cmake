# The playground page: the modules built with emscripten (a fixture), the
# end-to-end corpus replayed on them under node, and the page driven in
# headless Chromium.
set(TOLVAR_WASM_DIR ${CMAKE_BINARY_DIR}/wasm)
set(TOLVAR_CORPUS_DIR ${CMAKE_BINARY_DIR}/web-corpus)

add_test(NAME web.build_modules
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/build_wasm.sh ${PROJECT_SOURCE_DIR} ${TOLVAR_WASM_DIR})
set_tests_properties(web.build_modules PROPERTIES FIXTURES_SETUP web_modules TIMEOUT 600)

add_test(NAME web.record_corpus
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/record_corpus.sh $<TARGET_FILE:e2e_tests> ${TOLVAR_CORPUS_DIR})
set_tests_properties(web.record_corpus PROPERTIES FIXTURES_SETUP web_corpus TIMEOUT 1200)

add_test(NAME web.npm_ci COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/npm_ci.sh)
set_tests_properties(web.npm_ci PROPERTIES FIXTURES_SETUP web_npm TIMEOUT 300)

add_test(NAME web.modules_match_native
  COMMAND node ${CMAKE_CURRENT_LIST_DIR}/replay_corpus.mjs ${TOLVAR_WASM_DIR}/page ${TOLVAR_CORPUS_DIR}
          ${PROJECT_SOURCE_DIR} $<TARGET_FILE:tolvar> $<TARGET_FILE:tolvar16>)
set_tests_properties(web.modules_match_native PROPERTIES FIXTURES_REQUIRED "web_modules;web_corpus" TIMEOUT 300)

add_test(NAME web.page_in_chromium
  COMMAND node ${CMAKE_CURRENT_LIST_DIR}/browser_test.mjs ${TOLVAR_WASM_DIR}/page)
set_tests_properties(web.page_in_chromium PROPERTIES FIXTURES_REQUIRED "web_modules;web_npm" TIMEOUT 300
  SKIP_RETURN_CODE 77)
