#pragma once

class QWidget;

namespace quorel {

// Places a window in the middle of the screen it is on, or of `over` when given.
void centreWindow(QWidget *window, const QWidget *over = nullptr);

} // namespace quorel
