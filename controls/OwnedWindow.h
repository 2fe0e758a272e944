// Owned windows: a window that belongs to another stays above it and is minimised and restored with
// it by the window manager, without being the owner's child widget.
#pragma once

class QWidget;

// Makes `window` (a top-level widget) an owned window of the top-level window of `owner`. It stays
// out of the owner's widget tree on purpose: a disabled widget disables its child windows too, and
// the main window is disabled while some of its dialogs are open. Nothing happens without an owner.
void SetOwnerWindow(QWidget *window, QWidget *owner);

