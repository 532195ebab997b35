#include "ui-kit/GlowBackdrop.h"

#include "ui-kit/ImageEffects.h"

#include "platform/runtime/SideWork.h"

#include <QEvent>
#include <QPaintEvent>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QPainter>

#include <cmath>

GlowBackdrop::GlowBackdrop(QWidget &target, ShaGlow glow)
    : QWidget(target.parentWidget()), target_(&target), glow_(std::move(glow))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    target.installEventFilter(this);
    // Gone with the target at once: a later turn of the event loop may be far off, and until then the glow
    // would stay painted where the target was.
    connect(&target, &QObject::destroyed, this, [this] { delete this; });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &GlowBackdrop::invalidate);
    follow();
    invalidate();
}

void GlowBackdrop::invalidate()
{
    sidework::whenFree(this, [this] { buildLater_.request(); });
}

void GlowBackdrop::follow()
{
    if (!target_)
        return;
    if (parentWidget() != target_->parentWidget())
        setParent(target_->parentWidget());
    reach_ = std::ceil(glow_.reach(target_->size()));
    setGeometry(target_->geometry().adjusted(-int(reach_), -int(reach_), int(reach_), int(reach_)));
    setVisible(parentWidget() && target_->isVisibleTo(parentWidget()));
    stackUnder(target_);
}

void GlowBackdrop::build()
{
    if (!target_ || target_->size().isEmpty())
        return;
    // The copy is taken here; blurring it runs on the pool, and only the latest build is kept.
    // What the target draws, over nothing: the glow is a copy of the target, not of its background.
    const qreal ratio = target_->devicePixelRatioF();
    QImage content(target_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    content.setDevicePixelRatio(ratio);
    content.fill(Qt::transparent);
    target_->render(&content, QPoint(), QRegion(), QWidget::DrawChildren);
    const int generation = ++generation_;
    struct Built {
        ShaGlow::Layer layer;
        QRect covered;
    };
    auto *watcher = new QFutureWatcher<Built>(this);
    connect(watcher, &QFutureWatcher<Built>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != generation_)
            return;
        Built built = watcher->result();
        layer_ = std::move(built.layer);
        covered_ = std::move(built.covered);
        ++builds_;
        update();
    });
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    watcher->setFuture(QtConcurrent::run(&sidework::pool(), [glow = glow_, content, scheme] {
        ShaGlow::Layer layer = glow.makeLayer(content, scheme);
        // The opacity goes into the pixels here, once, so that a paint only copies them.
        QImage faded(layer.image.size(), QImage::Format_ARGB32_Premultiplied);
        faded.setDevicePixelRatio(layer.image.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(layer.opacity);
        painter.drawImage(QPointF(0, 0), layer.image);
        painter.end();
        return Built{ShaGlow::Layer{faded, layer.position, 1.0}, effects::largestOpaqueRect(content)};
    }));
}

void GlowBackdrop::paintEvent(QPaintEvent *event)
{
    if (layer_.image.isNull())
        return;
    // The copy lies beneath the target: what the target covers with opaque pixels is not drawn. The rest
    // goes in a few rectangles at whole pixels, each a plain copy.
    const int reach = int(reach_);
    const QPoint origin = (QPointF(reach, reach) + layer_.position).toPoint();
    const qreal ratio = layer_.image.devicePixelRatio();
    QPainter painter(this);
    for (const QRect &part : event->region().subtracted(QRegion(covered_.translated(reach, reach))))
        painter.drawImage(part, layer_.image,
                          QRectF(QPointF(part.topLeft() - origin) * ratio, QSizeF(part.size()) * ratio));
}

bool GlowBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        follow();
        invalidate();
        break;
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        follow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_GlowBackdrop.cpp"
