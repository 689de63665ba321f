#pragma once

class QWidget;

namespace quorel {

// Places a window in the middle of the screen it is on, or of `over` when given; a window larger
// than the screen's free area shrinks to it.
void centreWindow(QWidget *window, const QWidget *over = nullptr);
// Keeps a window, caption bar included, inside its screen's free area.
void fitToScreen(QWidget *window);

} // namespace quorel
