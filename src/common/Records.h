#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// Snapshots of the records open in an editor, compared on leaving or saving.
struct TTowar {
    int Id = -1;     // tow_id; -1 for an item not stored yet
    int Number = 0;  // tow_numer
    QString Code;
    QString Name;
    int MinQty = 0;
    int MaxQty = 0;
    QDateTime EntryDate;
    QString Ean;
    int Rack = 0;
    int Shelf = 0;
    int Column = 0;
    bool Archived = false;
    QString Category;
    QString Description;
    double Price = 0;
};

// The employee as loaded into the editor; Id -1 while adding. An empty birth date stays empty.
struct TPracownik {
    int Id = -1;
    QString Code, FirstName, Surname, Position;
    QDate BirthDate;
    bool Archived = false;
};

// A stored document as it was opened: the "Bufor" box and each line's goods id and
// quantity. Entry 0 of both arrays is a placeholder (goods id -1, quantity -1000000);
// entries 1 to n are the lines in the order of the line set.
struct TDokument {
    bool InBuffer = false;
    QVector<int> GoodsIds;
    QVector<int> Quantities;
};

// A stored document as a list row or a sheet addresses it. Type, number and full number come back
// on the next document of the type when the highest one is cancelled; firstLineId, the dok_id of a
// line of the document as it was read, never does (line ids are never given again), so every write
// and every row command checks it. 0: not known, the document is addressed by its number alone.
struct DocumentKey {
    int type = 0;       // dok_typ
    int number = 0;     // dok_numer
    QString fullNumber; // dok_nrpelny
    int firstLineId = 0;
};

// A goods item chosen on the goods list in a pick mode, as the list hands it over.
struct PickedGoods {
    int id = 0; // tow_id
    QString code;
    QString name;
};

// An employee chosen on the employee list in a pick mode, as the list hands it over.
struct PickedEmployee {
    int id = 0; // prc_id
    QString code;
    QString firstName;
    QString lastName;
};
