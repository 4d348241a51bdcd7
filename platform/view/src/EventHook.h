// An event filter made of a function, for the mirrors, which are no
// QObjects of their own.
#pragma once

#include <QObject>

#include <functional>

namespace view {

class EventHook : public QObject {
    Q_OBJECT
public:
    using Filter = std::function<bool(QObject*, QEvent*)>;
    // Filters `watched`'s events while both live; owned by `watched`.
    static EventHook* Install(QObject* watched, Filter filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventHook(QObject* parent, Filter filter);
    Filter m_filter;
};

}  // namespace view
