// make_manual: prints the user manual from its HTML source to an A4 PDF.
//
//   make_manual MANUAL.html OUTPUT.pdf
//
// Qt lays the HTML out in a QTextDocument and paints it page by page on a
// QPdfWriter, so the manual needs nothing beyond Qt to build. Images are read
// relative to the HTML file and scaled down to the text width; an image that is
// missing (screenshots are made later than the text) becomes a short note, so the
// PDF always builds. Run it with QT_QPA_PLATFORM=offscreen when there is no display.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pelorin {
namespace {

constexpr double kMarginMm = 18.0;
constexpr double kFooterMm = 10.0;  // room for the page number below the text
constexpr int kResolutionDpi = 300;
// QTextDocument measures image sizes in pixels of a 96 dpi screen and scales them
// to the paint device, so the text width is worked out in the same unit.
constexpr double kImageDpi = 96.0;

double mmToDevice(double mm) { return mm / 25.4 * kResolutionDpi; }
// Frame margins, like image sizes, are given in 96 dpi pixels; the layout scales
// them to the device.
double mmToLayout(double mm) { return mm / 25.4 * kImageDpi; }

struct ImageSpot {
    int position;
    int length;
    QString name;
};

// Gives every image its data and a size that fits the text column and the page
// height, and replaces an image whose file is missing by a note in the text.
void placeImages(QTextDocument &doc, const QDir &htmlDir, QSizeF textAreaPx)
{
    std::vector<ImageSpot> spots;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                spots.push_back({fragment.position(), fragment.length(),
                                 fragment.charFormat().toImageFormat().name()});
        }
    }
    // Back to front, so that replacing one image does not move the next ones.
    for (auto spot = spots.rbegin(); spot != spots.rend(); ++spot) {
        QTextCursor cursor(&doc);
        cursor.setPosition(spot->position);
        cursor.setPosition(spot->position + spot->length, QTextCursor::KeepAnchor);
        const QImage image(htmlDir.filePath(spot->name));
        if (image.isNull()) {
            QTextCharFormat note;
            note.setFontItalic(true);
            cursor.insertText(QString("[Picture %1 is not available in this build.]")
                                  .arg(QFileInfo(spot->name).fileName()),
                              note);
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(spot->name), image);
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        const double wanted = format.width() > 0 ? format.width() : image.width();
        const double aspect = double(image.height()) / image.width();
        // Leave room for a caption under a page-high picture.
        const double width = std::min({wanted, textAreaPx.width(), 0.85 * textAreaPx.height() / aspect});
        format.setWidth(width);
        format.setHeight(width * aspect);
        cursor.setCharFormat(format);
    }
}

int printManual(const QString &htmlPath, const QString &pdfPath)
{
    QFile source(htmlPath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_manual: cannot read %s\n", qPrintable(htmlPath));
        return 1;
    }
    const QString html = QString::fromUtf8(source.readAll());

    QPdfWriter writer(pdfPath);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setResolution(kResolutionDpi);
    writer.setTitle("Pelorin User Manual");
    writer.setCreator("Pelorin make_manual");

    QTextDocument doc;
    // Lay the text out on the PDF device itself, so font sizes are true points.
    doc.documentLayout()->setPaintDevice(&writer);
    QFont bodyFont("DejaVu Sans", 10);
    // No ligatures: "fi" must stay two letters, so that text copied or searched in
    // the PDF matches the labels of the program.
    bodyFont.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(bodyFont);
    doc.setHtml(html);

    const double pageWidth = writer.width();
    const double pageHeight = writer.height();
    const double margin = mmToDevice(kMarginMm);
    const QSizeF textAreaPx(pageWidth / kResolutionDpi * kImageDpi - 2 * mmToLayout(kMarginMm),
                            pageHeight / kResolutionDpi * kImageDpi
                                - mmToLayout(2 * kMarginMm + kFooterMm));
    placeImages(doc, QFileInfo(htmlPath).dir(), textAreaPx);

    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setLeftMargin(mmToLayout(kMarginMm));
    frame.setRightMargin(mmToLayout(kMarginMm));
    frame.setTopMargin(mmToLayout(kMarginMm));
    frame.setBottomMargin(mmToLayout(kMarginMm + kFooterMm));
    doc.rootFrame()->setFrameFormat(frame);
    doc.setPageSize(QSizeF(pageWidth, pageHeight));

    QPainter painter(&writer);
    if (!painter.isActive()) {
        std::fprintf(stderr, "make_manual: cannot write %s\n", qPrintable(pdfPath));
        return 1;
    }
    QFont footerFont("DejaVu Sans", 8);
    const int pages = doc.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -page * pageHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * pageHeight, pageWidth, pageHeight);
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(Qt::darkGray);
        const QRectF footer(margin, pageHeight - margin - mmToDevice(kFooterMm) / 2,
                            pageWidth - 2 * margin, mmToDevice(kFooterMm));
        painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
                         QString("Pelorin User Manual  \u2013  page %1 of %2").arg(page + 1).arg(pages));
    }
    return 0;
}

}  // namespace
}  // namespace pelorin

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_manual MANUAL.html OUTPUT.pdf\n");
        return 2;
    }
    return pelorin::printManual(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
}
