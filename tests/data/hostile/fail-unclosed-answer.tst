"Тест"
0
1
0
0
0
32
32
32
32
32
1
1
"q"
"never closed
