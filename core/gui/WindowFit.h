#pragma once

#include <QSize>

class QWidget;

namespace WindowFit {

// Gives the top-level window size wanted, shrunk where the screen's free area is smaller,
// and places it wholly on that screen: centred over anchor when given, else on the screen.
void fitOnScreen(QWidget *window, QSize wanted, const QWidget *anchor = nullptr);

} // namespace WindowFit
