// The "Show by components" views and the double-click zoom reset of the charts.
#include "PelorinGUI.h"

#include <QMouseEvent>

namespace pelorin {

void PelorinGUI::PushbuttonShowTEByComponentsCallback() {}

void PelorinGUI::PushbuttonShowFEByComponentsCallback() {}

void PelorinGUI::PushbuttonShowMTIEByComponentsCallback() {}

void PelorinGUI::PushbuttonShowTDEVByComponentsCallback() {}

void PelorinGUI::mouseDoubleClickEvent(QMouseEvent* e)
{
    QMainWindow::mouseDoubleClickEvent(e);
}

} // namespace pelorin
