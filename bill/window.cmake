# bill/window.cmake: the bill window TFormOrvane (widgets) -> orvane_bill.
add_library(orvane_bill STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FrmOrvane.h
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp
)
target_include_directories(orvane_bill PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orvane_bill PUBLIC orvane_bill_rules orvane_frame orvane_data Qt6::Widgets)
# The look-ups and their search dialogs.
target_link_libraries(orvane_bill PRIVATE orvane_search)
# Printing through the report program.
target_link_libraries(orvane_bill PRIVATE orvane_bill_printing)
# The outside programs: the sales-history viewer's live item and the handheld-terminal import.
target_link_libraries(orvane_bill PRIVATE orvane_bill_outside)
foreach(part orvane_bill_lines orvane_bill_linegrid)
  if(TARGET ${part})
    target_link_libraries(orvane_bill PUBLIC ${part})
  endif()
endforeach()
