#include "ui-kit/GlowBackdrop.h"


#include <QEvent>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QPainter>

#include <cmath>

GlowBackdrop::GlowBackdrop(QWidget &target, ShaGlow glow)
    : QWidget(target.parentWidget()), target_(&target), glow_(std::move(glow))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    target.installEventFilter(this);
    connect(&target, &QObject::destroyed, this, &QObject::deleteLater);
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &GlowBackdrop::invalidate);
    follow();
    invalidate();
}

void GlowBackdrop::invalidate()
{
    buildLater_.request();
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
    const QImage content = target_->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int generation = ++generation_;
    auto *watcher = new QFutureWatcher<ShaGlow::Layer>(this);
    connect(watcher, &QFutureWatcher<ShaGlow::Layer>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != generation_)
            return;
        layer_ = watcher->result();
        ++builds_;
        update();
    });
    watcher->setFuture(QtConcurrent::run([glow = glow_, content, scheme = ColorSchemeProvider::shared().scheme()] {
        ShaGlow::Layer layer = glow.makeLayer(content, scheme);
        // The opacity goes into the pixels here, once, so that a paint only copies them.
        QImage faded(layer.image.size(), QImage::Format_ARGB32_Premultiplied);
        faded.setDevicePixelRatio(layer.image.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(layer.opacity);
        painter.drawImage(QPointF(0, 0), layer.image);
        painter.end();
        return ShaGlow::Layer{faded, layer.position, 1.0};
    }));
}

void GlowBackdrop::paintEvent(QPaintEvent *)
{
    if (layer_.image.isNull())
        return;
    // The copy lies beneath the target, which covers it: only what reaches beyond it shows.
    QPainter painter(this);
    painter.drawImage(QPointF(reach_, reach_) + layer_.position, layer_.image);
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
