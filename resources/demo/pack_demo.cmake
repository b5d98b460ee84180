# cmake -DOUTPUT= -P pack_demo.cmake, run inside the project/ folder, the current
# source folder of a script: entries are named relative to it ("Main.tvlk",
# "TVLB/<page>.tvlb", "Master/<master>.tvlb").
file(GLOB_RECURSE entries RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
list(SORT entries)
file(ARCHIVE_CREATE OUTPUT ${OUTPUT} PATHS ${entries} FORMAT zip MTIME "2023-11-14 00:00:00")
