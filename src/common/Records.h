#pragma once

#include <QDate>
#include <QString>
#include <QVector>

// Snapshots of the records open in an editor, compared on leaving or saving.
struct TTowar {
    int id = 0;
    QString kod, nazwa, ean, kategoria, opis;
    int min = 0, max = 0, regal = 0, polka = 0, aleja = 0;
    QString cena;
    bool archiwum = false;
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
