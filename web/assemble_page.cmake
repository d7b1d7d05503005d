# Writes OUT: page.html with its placeholders replaced by the style, the
# page's script, and the worker's script with the module before it. A
# "</script" inside a script would end its element early, so none may be
# there: it is written "<\/script", which a script reads the same.
foreach(part page.css page_draw.js page_textbook.js page_design.js
    page_exercise.js page.js worker.js page.html)
  file(READ ${PAGE_DIR}/${part} text_${part})
endforeach()
file(READ ${MODULE} module)
string(CONCAT worker "${module}" "\n" "${text_worker.js}")
# The drawing first: page.js, whose last lines run the first check, calls
# it, and wires the textbook answers' boxes, the design's buttons and
# the exercise's form.
string(CONCAT text_script "${text_page_draw.js}" "\n" "${text_page_textbook.js}"
  "\n" "${text_page_design.js}" "\n" "${text_page_exercise.js}" "\n"
  "${text_page.js}")
set(page "${text_page.html}")
foreach(pair "@STYLE@;page.css" "@SCRIPT@;script")
  list(GET pair 0 key)
  list(GET pair 1 part)
  set(text "${text_${part}}")
  string(REPLACE "</script" "<\\/script" text "${text}")
  string(REPLACE "${key}" "${text}" page "${page}")
endforeach()
string(REPLACE "</script" "<\\/script" worker "${worker}")
string(REPLACE "@WORKER@" "${worker}" page "${page}")
file(WRITE ${OUT} "${page}")
