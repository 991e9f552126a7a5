/*
 * Renders one SVG resource into a separate transparent pixmap for each icon size, once, on the
 * first call.
 */
#include "resources/ApplicationIcon.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

const QIcon& ApplicationIcon()
{
    static const QIcon icon = [] {
        QSvgRenderer picture(QStringLiteral(":/quarnel/quarnel.svg"));
        QIcon drawn;
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            picture.render(&painter);
            // Painting must end before the image is converted, while the painter still holds it.
            painter.end();
            drawn.addPixmap(QPixmap::fromImage(image));
        }
        return drawn;
    }();
    return icon;
}
