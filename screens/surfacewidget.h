#pragma once

#include <QWidget>
#include <memory>

#include "rastersurface.h"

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
    bool m_wasExposed = false;
    // From showing the window until the user first presses a key or a button in it: a window
    // manager sends exposes while it maps, frames, stacks and focuses a window, some of them after
    // the activation has drawn, and they reveal nothing that was drawn. Erasing on them lost parts
    // of a fresh calibration figure; a surface that keeps a little more is the lesser fault.
    bool m_showing = false;
};
