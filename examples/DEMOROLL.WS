RET
Kestrel Hill Society
40 Quarry Lane
Ashcombe Vale 30100
-
1*
Ms. Rosa Alvarez
118 Linden Court
Harrow Bend 30211
-
Dear Ms. Alvarez:
2*
Mr. Tobias Wren
74 Mill Street
Oakhurst 30418
-
Dear Mr. Wren:
3*
Dr. Helen Marsh
112 Larchmont Way
Fenwick 30502
-
Dear Dr. Marsh:
5*
Mr. and Mrs. Peter Lund
Apartment 4B
260 Harbour Road
Eastmere 30633
-
Dear Mr. and Mrs. Lund:
6*
Ms. Clara Ibsen
93 Willow Row
Harrow Bend 30211
-
Dear Ms. Ibsen:
8*
Mr. Samuel Okafor
57 Beacon Terrace
Northgate 30790
-
Dear Mr. Okafor:
9*
Ms. Irene Castell
Attn: Accounts Office
Brightwater Supply Company
Second Floor, Unit 14
800 Canal Street
Fenwick 30502
-
Dear Ms. Castell:
10*
Mr. Daniel Frey
41 Orchard Lane
Oakhurst 30418
-
Dear Mr. Frey:
12*
Mrs. Agnes Pollard
31 Church Green
Little Sorrel 30877
-
Dear Mrs. Pollard:
14*
Mr. Victor Hale
Rural Route 2
Box 77
Dunmore 30915
-
Dear Mr. Hale:
15*
Ms. Nadia Petrov
220 Station Road
Eastmere 30633
-
Dear Ms. Petrov:
20*
Mr. Leo Brandt
66 Foundry Street
Northgate 30790
-
Dear Mr. Brandt:
