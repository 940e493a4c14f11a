#pragma once

#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>

#include "rastersurface.h"

namespace vortena {

// Hosts a RasterSurface over the whole inside of a screen, beneath the screen's controls.
//
// Retained: the image is the drawing; covering, minimising and restoring show it unchanged.
// Not retained: the drawing goes "straight onto the window", so whatever the window system
// exposes again (uncovered, restored from minimised) is lost until the screen draws again. Qt
// keeps a backing store, so that loss is made explicit by erasing the exposed part.
class SurfaceWidget : public QWidget {
    Q_OBJECT
  public:
    SurfaceWidget(QWidget* screen, bool retained);

    DrawingSurface& surface() { return *m_surface; }
    RasterSurface& raster() { return *m_surface; }
    bool Retained() const { return m_retained; }

    // Shows what was drawn since the last call.
    void Flush();

    // The part of the screen (global logical pixels) where the program's own message box lies or
    // lay: exposures there reveal what the box covered, which a surface that keeps nothing still
    // shows as it was. Empty once the box has gone and its window has settled.
    void Spare(const QRegion& globalArea) { m_spared = globalArea; }

    // Asked at each exposure of a surface that keeps nothing: whether its window is still being
    // brought forward, whose exposures reveal nothing that a cover took away.
    void SetRaisingCheck(std::function<bool()> raising) { m_raising = std::move(raising); }

    // A surface that keeps nothing, in a window that another window (frame in global logical
    // pixels) now covers whole, shows nothing of its drawing again: uncovering it erases it.
    // Its image is given back until it is drawn on again.
    void ReleaseIfCoveredBy(const QRect& coverFrame);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void SyncSize();
    void WatchWindow();

    std::unique_ptr<RasterSurface> m_surface;
    bool m_retained;
    bool m_watching = false;
    // Whether the window was on screen before the expose now delivered: only then does an
    // expose mean that something had covered it.
    bool m_wasExposed = false;
    QRegion m_spared;
    std::function<bool()> m_raising;
};

}  // namespace vortena
