#pragma once

#include <QAccessibleWidget>
#include <QStringList>
#include <vector>

#include "document.h"

class QLineEdit;

namespace vortena {

// Text interfaces that screen readers read, for the program's line edits and document panels.
//
// Qt's own line-edit interface answers every text-attribute query with a run of length zero at
// the offset asked; Orca builds the spoken value from those runs and loses the last character
// ("45" is heard "4"). This one reports the whole text as a single run, and otherwise answers
// as Qt's does. The document panels are plain widgets to Qt; this gives them their text as
// read-only text, one line per line shown, a picture read in words.

// A plain top-level widget, a frame to a screen reader while it stays a window. Qt gives any
// plain widget the role of a client area, a filler on AT-SPI, top-level or not; a screen reader
// then finds no frame above the focus and has no window title to read.
class WindowAccessible : public QAccessibleWidget {
  public:
    explicit WindowAccessible(QWidget* widget) : QAccessibleWidget(widget) {}
    QAccessible::Role role() const override;
};

class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
  public:
    explicit FieldAccessible(QLineEdit* field);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void addSelection(int startOffset, int endOffset) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint& point) const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

  private:
    QLineEdit* Field() const;
    // The text as shown: what a screen reader may read.
    QString Shown() const;
};

class DocumentAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit DocumentAccessible(QWidget* panel);

    // The name as the widget's own. The description, read after the line at the caret when the
    // focus comes, tells how long the document is and how to read it: the whole text, read out at
    // every return of the focus, would keep the user from anything else for a minute. The text
    // itself, whole, is text(int, int) below, which a screen reader's continuous reading reads.
    QString text(QAccessible::Text t) const override;

    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface: a caret that is never shown, no selection; the text does not
    // change. Each character stands where the panel shows it (a picture's words share its place).
    void addSelection(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override { return 0; }
    int offsetAtPoint(const QPoint& point) const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    void removeSelection(int) override {}
    void setCursorPosition(int position) override;
    void setSelection(int, int, int) override {}
    int characterCount() const override;
    void scrollToSubstring(int, int) override {}

  private:
    QString Whole() const;
    // Where an offset stands in the panel's pixels; a line's end stands after its last character.
    QRectF Place(int offset) const;
};

}  // namespace vortena
