# bill/window.cmake: the bill window TFormOrvane (widgets) -> orvane_bill, and its look-ups -> orvane_bill_lookups.
add_library(orvane_bill_lookups STATIC ${CMAKE_CURRENT_LIST_DIR}/BillLookups.cpp)
target_link_libraries(orvane_bill_lookups PUBLIC orvane_bill_context orvane_data Qt6::Core
  PRIVATE orvane_search Qt6::Widgets)

add_library(orvane_bill STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FrmOrvane.h
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmPriceReset.h
  ${CMAKE_CURRENT_LIST_DIR}/FrmPriceReset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status.cpp
)
target_link_libraries(orvane_bill PUBLIC orvane_bill_wiring orvane_bill_rules orvane_bill_lines orvane_bill_linegrid
  orvane_frame orvane_data Qt6::Widgets
  # The look-ups, printing through the report program, the viewer's live item and the terminal import.
  PRIVATE orvane_bill_lookups orvane_bill_printing orvane_bill_outside orvane_search_core)
