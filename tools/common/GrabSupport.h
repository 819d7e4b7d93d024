#pragma once

// Header-only pieces the grab tools share (and the tests that drive a tree the same way).
#include <QAbstractItemModel>
#include <QApplication>
#include <QPixmap>
#include <QString>
#include <QTextStream>
#include <QWidget>

namespace kovara::grab {

// The index of the first row named name, searched in tree order below parent;
// invalid when the model has none.
inline QModelIndex FindRowNamed(const QAbstractItemModel* model, const QString& name,
                                const QModelIndex& parent = QModelIndex())
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
        const QModelIndex below = FindRowNamed(model, name, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

// Writes pixmap as a PNG, or says on err why not.
inline bool SavePng(const QPixmap& pixmap, const QString& path, QTextStream& err)
{
    if (pixmap.save(path, "PNG"))
        return true;
    err << "grab: " << path << " could not be written\n";
    return false;
}

// Shows widget, lets it lay itself out and paint, and writes what it draws as a PNG.
inline bool ShowAndSavePng(QWidget* widget, const QString& path, QTextStream& err)
{
    widget->show();
    QApplication::processEvents();
    return SavePng(widget->grab(), path, err);
}

}  // namespace kovara::grab
