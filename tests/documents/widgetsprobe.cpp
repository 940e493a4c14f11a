// Compiled only by the test that the documents layer refuses Qt Widgets: with the layer's flags,
// this include must stop the build.
#include <QtWidgets/QWidget>
