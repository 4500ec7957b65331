-- Goods import from the ERP: the goods cards of the ERP database (schema cdn), one row each,
-- with the columns tow_kod (code), tow_nazwa (name) and tow_cdnXL (the card's ERP id).
-- The program adds the goods whose code the goods register lacks; existing goods stay as they are.
SELECT Twr_Kod AS tow_kod,
       twr_nazwa AS tow_nazwa,
       Twr_GIDNumer AS tow_cdnXL
FROM cdn.twrKarty
WHERE Twr_Kod IS NOT NULL
  AND LTRIM(RTRIM(Twr_Kod)) <> ''
ORDER BY Twr_GIDNumer
