#pragma once

#include <QString>

class QPainter;

namespace Report {

// A report whose pages become known one after the other, as its rows are read: the preview shows
// the first page while later ones are still unknown, and printing draws each page as it comes.
// Nothing here holds more than the page being drawn.
class PageSource
{
public:
    virtual ~PageSource() = default;

    virtual QString name() const = 0;    // file names of prints
    virtual QString caption() const = 0; // the document's title
    // Paper, twips; wider than high prints in landscape.
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;

    // Pages found so far (at least 1 once the first has been found) and whether that is all.
    virtual int knownPages() const = 0;
    virtual bool complete() const = 0;
    // Finds the next page (reading its rows). Returns false when every page was already known.
    // Throws TovixError when the rows cannot be read.
    virtual bool findNextPage() = 0;

    // Draws a known page (0-based) onto a painter whose coordinates are twips from the paper's
    // top-left corner. Throws TovixError when the rows cannot be read.
    virtual void drawPage(QPainter& painter, int page) = 0;

    // Finds pages until `page` is known or the report ends; true when it is known.
    bool findPage(int page)
    {
        while (knownPages() <= page)
            if (!findNextPage())
                return false;
        return true;
    }
};

} // namespace Report
