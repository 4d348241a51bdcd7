// The skin kit's button panel on screen: its units in the skin's unit
// pictures, the pressed one raised, captions in the panel's colours.
#pragma once

#include "skin/kit_driver.h"

#include <QWidget>

namespace view {

class PanelWidget : public QWidget {
    Q_OBJECT
public:
    explicit PanelWidget(QWidget* parent = nullptr);

    void SetPanel(const skin::driver::PanelState& panel);
    const skin::driver::PanelState& Panel() const { return m_panel; }
    // The command of the unit at a point of the widget, 0 for none.
    int CommandAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    skin::driver::PanelState m_panel;
};

}  // namespace view
