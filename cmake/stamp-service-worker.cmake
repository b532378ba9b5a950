# Writes the page's service worker (run with cmake -P by cmake/web.cmake): the worker's source
# with, before it, the list of files it keeps and the build they make, a hash of their bytes and
# of the worker's own, so that a worker changes whenever the page does.
#
#   cmake -DSOURCE=sw.js -DOUTPUT=page/sw.js -DPAGE_DIR=page "-DFILES=index.html;..." -P this file

set(digests "")
foreach(file ${FILES})
  file(SHA256 ${PAGE_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
endforeach()
file(SHA256 ${SOURCE} digest)
string(APPEND digests "sw.js ${digest}\n")
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 build)

list(TRANSFORM FILES PREPEND "'")
list(TRANSFORM FILES APPEND "'")
list(JOIN FILES ", " files)
file(READ ${SOURCE} worker)
file(WRITE ${OUTPUT} "var BUILD = '${build}';\nvar FILES = [${files}];\n${worker}")
