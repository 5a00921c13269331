#pragma once

#include <QString>

// pdfinfo: the number of pages and the size of the first page in points.
struct PdfInfo
{
    int pages = 0;
    double width = 0;
    double height = 0;
};
PdfInfo pdfInfo(const QString &pdfFile);

// pdftotext -layout of one page (1-based), or of all pages when page is 0.
QString pdfText(const QString &pdfFile, int page = 0);

// Renders one page with pdftoppm at the given resolution and reads its QR code as a scanner
// would; the symbol's bytes as UTF-8, empty when no code is found.
QString decodeQrOnPage(const QString &pdfFile, int page, int dpi = 300);
