#pragma once

#include <QWidget>
#include <vector>

#include "document.h"

// Shows a fixed document at its natural size from the top-left corner; whatever extends beyond
// the panel is cut off. The program never edits it and handles none of its events; it takes the
// keyboard focus in the tab order and gives screen readers the document's text.
class DocumentPanel : public QWidget {
    Q_OBJECT
  public:
    DocumentPanel(Document document, QWidget* parent);

    const Document& Content() const { return m_document; }
    // The lines as this panel shows them at its current DPI.
    const std::vector<DocumentLine>& Lines() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    Document m_document;
    mutable std::vector<DocumentLine> m_lines;
    mutable int m_linesDpiX = 0;
    mutable int m_linesDpiY = 0;
};
